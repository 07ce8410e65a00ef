/*
 * Runs an NTLM handshake through the Windows security package and hands each token to the derived
 * class to carry over its connection. Off Windows the exchange always returns
 * kSecUnsupportedFunction. On Windows, NtlmAuthenticate acquires outbound credentials and passes
 * the first token to NtlmAuthPhase1. It then loops NtlmAuthPhase2 (server challenge in) and
 * NtlmAuthPhase3 (answer out) until the package reports it is finished or a step fails, and
 * finally releases the context and credentials.
 */
#include "mail/transport/smtp/ntlm_client.h"

#ifdef _WIN32
// windows.h first: the security headers build on its types.
#define SECURITY_WIN32
#include <windows.h>

#include <security.h>
#include <sspi.h>

#include <vector>
#endif

namespace nalvi::mail {

#ifndef _WIN32

std::uint32_t NtlmClient::NtlmAuthenticate() {
  return kSecUnsupportedFunction;
}

#else

namespace {

// The five entry points of the security DLL, looked up once; if one is missing none is used.
struct Sspi {
  ACQUIRE_CREDENTIALS_HANDLE_FN_W acquire = nullptr;
  INITIALIZE_SECURITY_CONTEXT_FN_W initialize = nullptr;
  COMPLETE_AUTH_TOKEN_FN complete = nullptr;
  DELETE_SECURITY_CONTEXT_FN deleteContext = nullptr;
  FREE_CREDENTIALS_HANDLE_FN freeCredentials = nullptr;
  bool ok = false;

  Sspi() {
    // The module is never freed, because the pointers taken from it are used for the rest of the
    // process.
    HMODULE dll = LoadLibraryW(L"secur32.dll");
    if (dll == nullptr) return;
    acquire = Get<ACQUIRE_CREDENTIALS_HANDLE_FN_W>(dll, "AcquireCredentialsHandleW");
    initialize = Get<INITIALIZE_SECURITY_CONTEXT_FN_W>(dll, "InitializeSecurityContextW");
    complete = Get<COMPLETE_AUTH_TOKEN_FN>(dll, "CompleteAuthToken");
    deleteContext = Get<DELETE_SECURITY_CONTEXT_FN>(dll, "DeleteSecurityContext");
    freeCredentials = Get<FREE_CREDENTIALS_HANDLE_FN>(dll, "FreeCredentialsHandle");
    ok = acquire && initialize && complete && deleteContext && freeCredentials;
  }

  template <typename F> static F Get(HMODULE dll, const char *name) {
    F f;
    const FARPROC p = GetProcAddress(dll, name);
    // The address is copied byte for byte into the typed pointer rather than cast between function
    // pointer types; the assertion makes sure no bytes are lost.
    static_assert(sizeof f == sizeof p);
    __builtin_memcpy(&f, &p, sizeof f);
    return f;
  }
};

const Sspi &Functions() {
  // As a function-local static, the lookup runs on the first call only, and only once even if
  // threads call at the same time.
  static const Sspi sspi;
  return sspi;
}

} // namespace

std::uint32_t NtlmClient::NtlmAuthenticate() {
  const Sspi &s = Functions();
  if (!s.ok) return kSecUnsupportedFunction;

  CredHandle credentials;
  TimeStamp expiry;
  wchar_t package[] = L"NTLM";
  // With no principal and no authentication data, the package uses the logged-on user's
  // credentials.
  SECURITY_STATUS status = s.acquire(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, nullptr,
                                     nullptr, nullptr, &credentials, &expiry);
  if (status != SEC_E_OK) return static_cast<std::uint32_t>(status);

  std::vector<std::uint8_t> out(kTokenSize), in(kTokenSize);
  CtxtHandle context;
  bool haveContext = false;
  std::size_t outLength = 0;
  std::uint32_t result = 0;

  // One call of InitializeSecurityContext: the first has no context and no input, and later ones
  // pass the context and the inLength bytes of challenge in `in`. Negative statuses are failures
  // and are returned unchanged.
  auto step = [&](bool first, std::size_t inLength, bool &finished) -> SECURITY_STATUS {
    SecBuffer outBuffer{static_cast<unsigned long>(out.size()), SECBUFFER_TOKEN, out.data()};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &outBuffer};
    SecBuffer inBuffer{static_cast<unsigned long>(inLength), SECBUFFER_TOKEN, in.data()};
    SecBufferDesc inDesc{SECBUFFER_VERSION, 1, &inBuffer};
    ULONG attributes = 0;
    SECURITY_STATUS st =
        s.initialize(&credentials, first ? nullptr : &context, nullptr, 0, 0, SECURITY_NATIVE_DREP,
                     first ? nullptr : &inDesc, 0, &context, &outDesc, &attributes, &expiry);
    if (st < 0) return st;
    haveContext = true;
    if (st == SEC_I_COMPLETE_NEEDED || st == SEC_I_COMPLETE_AND_CONTINUE) {
      const SECURITY_STATUS c = s.complete(&context, &outDesc);
      if (c < 0) return c;
    }
    // Any status other than the two CONTINUE ones ends the exchange, for example SEC_E_OK or
    // SEC_I_COMPLETE_NEEDED.
    finished = st != SEC_I_CONTINUE_NEEDED && st != SEC_I_COMPLETE_AND_CONTINUE;
    out.resize(kTokenSize);
    // The package writes the real token length into cbBuffer.
    outLength = outBuffer.cbBuffer;
    return SEC_E_OK;
  };

  bool finished = false;
  SECURITY_STATUS st = step(true, 0, finished);
  if (st < 0) {
    result = static_cast<std::uint32_t>(st);
  } else {
    result = NtlmAuthPhase1(out.data(), outLength);
    while (result == 0 && !finished) {
      std::size_t length = 0;
      result = NtlmAuthPhase2(in.data(), in.size(), length);
      if (result != 0) break;
      // A challenge that fills the whole 12000-byte buffer may have been cut, so it fails as too
      // large.
      if (length >= in.size()) {
        result = kSecInsufficientMemory;
        break;
      }
      st = step(false, length, finished);
      if (st < 0) {
        result = static_cast<std::uint32_t>(st);
        break;
      }
      result = NtlmAuthPhase3(out.data(), outLength);
    }
  }
  // The context is deleted only if a step created one; the credentials were acquired, so they are
  // always freed.
  if (haveContext) s.deleteContext(&context);
  s.freeCredentials(&credentials);
  return result;
}

#endif

} // namespace nalvi::mail
