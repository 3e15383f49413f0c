// Where the main window's help and web commands lead. The web addresses come from the build's web
// site (cmake/ProductAddresses.cmake), empty without one. Pure functions, any thread.
#pragma once

#include <QString>

// The maker's page about the latest version of the product.
QString LatestVersionPage();

// The HTML manual in `programFolder` (which ends with a separator).
QString HelpManualPath(const QString& programFolder);
