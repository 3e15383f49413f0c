/*
 * Returns build-time text macros as strings; a build with an empty home page counts as having no
 * web site.
 */
#include "settings/ProductInfo.h"

namespace ProductInfo {
QString Version() {
    return QStringLiteral(LUMETRA_VERSION_TEXT);
}
QString SupportMail() {
    return QStringLiteral(LUMETRA_SUPPORT_MAIL);
}
QString HomePage() {
    return QStringLiteral(LUMETRA_HOME_PAGE);
}
QString OtherProductPage() {
    return QStringLiteral(LUMETRA_OTHER_PRODUCT_PAGE);
}
QString SocialPage() {
    return QStringLiteral(LUMETRA_SOCIAL_PAGE);
}
bool HasWebSite() {
    return !HomePage().isEmpty();
}
} // namespace ProductInfo
