// Resource numbers shared by the settings pages: the icons every page's buttons use.
#pragma once

#define IDI_DROP_ARROW 153
#define IDI_CHECK_ON 154
#define IDI_CHECK_OFF 155
#define IDI_FLAG_ENGLISH 156
#define IDI_FLAG_TAMIL 171
