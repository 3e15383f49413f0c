/*
 * Turns the build-time macros into QString values; every call returns the same fixed text.
 */
#include "ProductSettings.h"

namespace ProductSettings {
QString Version() {
    return QStringLiteral(LUMETRA_VERSION_TEXT);
}
QString HomePage() {
    return QStringLiteral(LUMETRA_HOME_PAGE);
}
QString Publisher() {
    return QStringLiteral(LUMETRA_PUBLISHER);
}
} // namespace ProductSettings
