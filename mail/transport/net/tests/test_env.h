// Ports and files of the loopback servers that the test driver started, handed over in the
// environment (NALVI_TEST_<NAME>). A test whose server is missing is skipped.
#pragma once

#include <cstdlib>
#include <string>

namespace nalvi::mail::testing {

inline std::string EnvText(const std::string &name) {
  const char *v = std::getenv(("NALVI_TEST_" + name).c_str());
  return v != nullptr ? v : "";
}

inline int EnvPort(const std::string &name) {
  const std::string v = EnvText(name);
  return v.empty() ? 0 : std::atoi(v.c_str());
}

} // namespace nalvi::mail::testing

#define NALVI_REQUIRE_PORT(var, name)                                                              \
  const int var = ::nalvi::mail::testing::EnvPort(name);                                           \
  if (var == 0) GTEST_SKIP() << "run through the loopback test driver (" name " not set)"
