// The product's fixed facts, set when the program is built: the running version (a CMake cache
// variable in app/settings/CMakeLists.txt) and the maker's addresses, all made from one web site
// (cmake/ProductAddresses.cmake); without a site every address is empty. Plain values, safe on
// any thread.
#pragma once

#include <QString>

namespace ProductInfo {
QString Version();          // the running version, compared by the update check
QString SupportMail();      // support e-mail address (without "mailto:")
QString HomePage();         // the product's web page
QString OtherProductPage(); // download page of another product of the maker
QString SocialPage();       // the maker's page on a social network
// False in a build without the maker's web site: the commands that would open or fetch one of its
// addresses are hidden, and the update check contacts nothing.
bool HasWebSite();
} // namespace ProductInfo
