// The installer's product settings, fixed when it is built (CMake cache variables in
// installer/CMakeLists.txt; the home page comes from the build's web site in
// cmake/ProductAddresses.cmake and is empty without one). Plain values, any thread.
#pragma once

#include <QString>

namespace ProductSettings {
QString Version();   // "3.1"
QString HomePage();  // the product's web page
QString Publisher(); // the maker's company name and rights notice
} // namespace ProductSettings
