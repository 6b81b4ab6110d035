// The library's version and the names of its error codes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "header_regex.h"
#include "qor/host.h"

namespace {

TEST(HostVersion, LinkedLibraryReportsTheHeadersVersion) {
    EXPECT_EQ(QorVersion(), QOR_VERSION);
    const std::string fromMacros = std::to_string(QOR_VERSION_MAJOR) + "." +
                                   std::to_string(QOR_VERSION_MINOR) + "." +
                                   std::to_string(QOR_VERSION_PATCH);
    EXPECT_EQ(fromMacros, QOR_PROJECT_VERSION);
}

// Every QORERR_ constant that qor.h defines, with its value, read from the
// header itself so that a code added there without a name is caught.
std::map<std::string, int32_t> ErrorConstantsOfTheHeader() {
    std::ifstream header(QOR_PUBLIC_HEADER_DIR "/qor.h");
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    const std::regex define(R"(#define\s+(QORERR_\w+)\s+\(?\s*(-?\d+)\s*\)?)");
    std::map<std::string, int32_t> constants;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), define); it != std::sregex_iterator();
         ++it)
        constants[(*it)[1]] = std::stoi((*it)[2]);
    return constants;
}

TEST(HostErrorNames, EveryCodeOfTheHeaderHasItsNameAndADescription) {
    const auto constants = ErrorConstantsOfTheHeader();
    ASSERT_TRUE(constants.count("QORERR_FILM_RANGE")) << "qor.h not read";
    for (const auto& [name, code] : constants) {
        EXPECT_STREQ(QorErrorName(code), name.c_str());
        EXPECT_STRNE(QorErrorDescription(code), "unknown error code") << name;
        EXPECT_STRNE(QorErrorDescription(code), "") << name;
    }
}

TEST(HostErrorNames, UnknownCodesGetAFixedText) {
    for (const int32_t code : {1, -3, -22, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(QorErrorName(code), "QORERR_UNKNOWN") << code;
        EXPECT_STREQ(QorErrorDescription(code), "unknown error code") << code;
    }
}

}  // namespace
