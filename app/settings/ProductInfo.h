// The product's fixed facts, set when the program is built (CMake cache variables in
// app/settings/CMakeLists.txt): the running version and the maker's addresses. Plain values,
// safe on any thread.
#pragma once

#include <QString>

namespace ProductInfo {
QString Version();          // the running version, compared by the update check
QString SupportMail();      // support e-mail address (without "mailto:")
QString HomePage();         // the product's web page
QString OtherProductPage(); // download page of another product of the maker
QString SocialPage();       // the maker's page on a social network
} // namespace ProductInfo
