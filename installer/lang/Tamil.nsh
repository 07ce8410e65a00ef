;Language: Tamil (1097)
;The setup's Tamil texts for the Modern UI pages it shows.

!insertmacro LANGFILE "Tamil" = "தமிழ்" "Tamil"

!ifdef MUI_WELCOMEPAGE
  ${LangFileString} MUI_TEXT_WELCOME_INFO_TITLE "$(^NameDA) நிறுவலுக்கு வருக"
  ${LangFileString} MUI_TEXT_WELCOME_INFO_TEXT "இது $(^NameDA) மென்பொருளை உங்கள் கணினியில் நிறுவும்.$\r$\n$\r$\nதொடங்கும் முன் மற்ற நிரல்களை மூடுவது நல்லது; அப்போது கணினியை மறுதொடக்கம் செய்யாமலே தேவையான கோப்புகளைப் புதுப்பிக்க முடியும்.$\r$\n$\r$\n$_CLICK"
!endif

!ifdef MUI_UNWELCOMEPAGE
  ${LangFileString} MUI_UNTEXT_WELCOME_INFO_TITLE "$(^NameDA) நீக்கலுக்கு வருக"
  ${LangFileString} MUI_UNTEXT_WELCOME_INFO_TEXT "இது $(^NameDA) மென்பொருளை உங்கள் கணினியிலிருந்து நீக்கும்.$\r$\n$\r$\n$_CLICK"
!endif

!ifdef MUI_LICENSEPAGE
  ${LangFileString} MUI_TEXT_LICENSE_TITLE "உரிம ஒப்பந்தம்"
  ${LangFileString} MUI_TEXT_LICENSE_SUBTITLE "$(^NameDA) நிறுவும் முன் உரிம விதிகளைப் படியுங்கள்."
  ${LangFileString} MUI_INNERTEXT_LICENSE_BOTTOM "விதிகளை ஏற்றால் தொடர $\"ஏற்கிறேன்$\" பொத்தானை அழுத்துங்கள். $(^NameDA) நிறுவ ஒப்பந்தத்தை ஏற்க வேண்டும்."
  ${LangFileString} MUI_INNERTEXT_LICENSE_BOTTOM_CHECKBOX "விதிகளை ஏற்றால் கீழே உள்ள பெட்டியைத் தேர்ந்தெடுங்கள். $(^NameDA) நிறுவ ஒப்பந்தத்தை ஏற்க வேண்டும். $_CLICK"
  ${LangFileString} MUI_INNERTEXT_LICENSE_BOTTOM_RADIOBUTTONS "விதிகளை ஏற்றால் கீழே உள்ள முதல் விருப்பத்தைத் தேர்ந்தெடுங்கள். $(^NameDA) நிறுவ ஒப்பந்தத்தை ஏற்க வேண்டும். $_CLICK"
!endif

!ifdef MUI_LICENSEPAGE | MUI_UNLICENSEPAGE
  ${LangFileString} MUI_INNERTEXT_LICENSE_TOP "ஒப்பந்தத்தின் மீதியைக் காண Page Down விசையை அழுத்துங்கள்."
!endif

!ifdef MUI_COMPONENTSPAGE
  ${LangFileString} MUI_TEXT_COMPONENTS_TITLE "பகுதிகளைத் தேர்ந்தெடுங்கள்"
  ${LangFileString} MUI_TEXT_COMPONENTS_SUBTITLE "$(^NameDA) மென்பொருளில் நிறுவ வேண்டியவற்றைத் தேர்ந்தெடுங்கள்."
!endif

!ifdef MUI_UNCOMPONENTSPAGE
  ${LangFileString} MUI_UNTEXT_COMPONENTS_TITLE "பகுதிகளைத் தேர்ந்தெடுங்கள்"
  ${LangFileString} MUI_UNTEXT_COMPONENTS_SUBTITLE "$(^NameDA) மென்பொருளில் நீக்க வேண்டியவற்றைத் தேர்ந்தெடுங்கள்."
!endif

!ifdef MUI_COMPONENTSPAGE | MUI_UNCOMPONENTSPAGE
  ${LangFileString} MUI_INNERTEXT_COMPONENTS_DESCRIPTION_TITLE "விளக்கம்"
  !ifndef NSIS_CONFIG_COMPONENTPAGE_ALTERNATIVE
    ${LangFileString} MUI_INNERTEXT_COMPONENTS_DESCRIPTION_INFO "ஒரு பகுதியின் விளக்கத்தைக் காண சுட்டியை அதன் மேல் வையுங்கள்."
  !else
    ${LangFileString} MUI_INNERTEXT_COMPONENTS_DESCRIPTION_INFO "ஒரு பகுதியின் விளக்கத்தைக் காண அதைத் தேர்ந்தெடுங்கள்."
  !endif
!endif

!ifdef MUI_DIRECTORYPAGE
  ${LangFileString} MUI_TEXT_DIRECTORY_TITLE "நிறுவும் இடத்தைத் தேர்ந்தெடுங்கள்"
  ${LangFileString} MUI_TEXT_DIRECTORY_SUBTITLE "$(^NameDA) நிறுவ வேண்டிய கோப்புறையைத் தேர்ந்தெடுங்கள்."
!endif

!ifdef MUI_INSTFILESPAGE
  ${LangFileString} MUI_TEXT_INSTALLING_TITLE "நிறுவப்படுகிறது"
  ${LangFileString} MUI_TEXT_INSTALLING_SUBTITLE "$(^NameDA) நிறுவப்படும் வரை காத்திருங்கள்."
  ${LangFileString} MUI_TEXT_FINISH_TITLE "நிறுவல் முடிந்தது"
  ${LangFileString} MUI_TEXT_FINISH_SUBTITLE "நிறுவல் வெற்றிகரமாக முடிந்தது."
  ${LangFileString} MUI_TEXT_ABORT_TITLE "நிறுவல் நிறுத்தப்பட்டது"
  ${LangFileString} MUI_TEXT_ABORT_SUBTITLE "நிறுவல் முடியவில்லை."
!endif

!ifdef MUI_UNINSTFILESPAGE
  ${LangFileString} MUI_UNTEXT_UNINSTALLING_TITLE "நீக்கப்படுகிறது"
  ${LangFileString} MUI_UNTEXT_UNINSTALLING_SUBTITLE "$(^NameDA) நீக்கப்படும் வரை காத்திருங்கள்."
  ${LangFileString} MUI_UNTEXT_FINISH_TITLE "நீக்கல் முடிந்தது"
  ${LangFileString} MUI_UNTEXT_FINISH_SUBTITLE "நீக்கல் வெற்றிகரமாக முடிந்தது."
  ${LangFileString} MUI_UNTEXT_ABORT_TITLE "நீக்கல் நிறுத்தப்பட்டது"
  ${LangFileString} MUI_UNTEXT_ABORT_SUBTITLE "நீக்கல் முடியவில்லை."
!endif

!ifdef MUI_FINISHPAGE
  ${LangFileString} MUI_TEXT_FINISH_INFO_TITLE "$(^NameDA) நிறுவல் நிறைவு"
  ${LangFileString} MUI_TEXT_FINISH_INFO_TEXT "$(^NameDA) உங்கள் கணினியில் நிறுவப்பட்டது.$\r$\n$\r$\nமூட $\"முடி$\" பொத்தானை அழுத்துங்கள்."
  ${LangFileString} MUI_TEXT_FINISH_INFO_REBOOT "$(^NameDA) நிறுவலை நிறைவுசெய்ய கணினியை மறுதொடக்கம் செய்ய வேண்டும். இப்போதே மறுதொடக்கம் செய்யலாமா?"
!endif

!ifdef MUI_UNFINISHPAGE
  ${LangFileString} MUI_UNTEXT_FINISH_INFO_TITLE "$(^NameDA) நீக்கல் நிறைவு"
  ${LangFileString} MUI_UNTEXT_FINISH_INFO_TEXT "$(^NameDA) உங்கள் கணினியிலிருந்து நீக்கப்பட்டது.$\r$\n$\r$\nமூட $\"முடி$\" பொத்தானை அழுத்துங்கள்."
  ${LangFileString} MUI_UNTEXT_FINISH_INFO_REBOOT "$(^NameDA) நீக்கலை நிறைவுசெய்ய கணினியை மறுதொடக்கம் செய்ய வேண்டும். இப்போதே மறுதொடக்கம் செய்யலாமா?"
!endif

!ifdef MUI_FINISHPAGE | MUI_UNFINISHPAGE
  ${LangFileString} MUI_TEXT_FINISH_REBOOTNOW "இப்போதே மறுதொடக்கம் செய்"
  ${LangFileString} MUI_TEXT_FINISH_REBOOTLATER "பிறகு நானே மறுதொடக்கம் செய்கிறேன்"
  ${LangFileString} MUI_TEXT_FINISH_RUN "$(^NameDA) &இயக்கு"
  ${LangFileString} MUI_TEXT_FINISH_SHOWREADME "&விவரக் குறிப்பைக் காட்டு"
  ${LangFileString} MUI_BUTTONTEXT_FINISH "&முடி"
!endif

!ifdef MUI_UNCONFIRMPAGE
  ${LangFileString} MUI_UNTEXT_CONFIRM_TITLE "$(^NameDA) நீக்கு"
  ${LangFileString} MUI_UNTEXT_CONFIRM_SUBTITLE "$(^NameDA) மென்பொருளை உங்கள் கணினியிலிருந்து நீக்குங்கள்."
!endif

!ifdef MUI_ABORTWARNING
  ${LangFileString} MUI_TEXT_ABORTWARNING "$(^Name) நிறுவலை நிறுத்த வேண்டுமா?"
!endif

!ifdef MUI_UNABORTWARNING
  ${LangFileString} MUI_UNTEXT_ABORTWARNING "$(^Name) நீக்கலை நிறுத்த வேண்டுமா?"
!endif
