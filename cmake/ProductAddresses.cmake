# The maker's web site: the one build setting every address of the product is made from (the
# product page, the latest-version page, the update files, the other product's page and the
# support mail). Empty, the default, builds a program that names no address: the Help menu's
# "Support", "Product Info" and "Check Update", the "Latest Version" button and the other links
# are hidden, and no update check contacts anything.
set(LUMETRA_PRODUCT_URL "" CACHE STRING
    "The maker's web site, scheme and host (e.g. https://www.norvane.com); empty hides every web command")
set(LUMETRA_SOCIAL_URL "" CACHE STRING
    "The maker's page on a social network (the run tip's \"Follow Us\"); empty hides that button")

string(REGEX REPLACE "/+$" "" lumetra_site "${LUMETRA_PRODUCT_URL}")
if(lumetra_site AND NOT lumetra_site MATCHES "^https?://[^/]+$")
    message(FATAL_ERROR "LUMETRA_PRODUCT_URL must be http(s)://host, not ${LUMETRA_PRODUCT_URL}")
endif()
if(lumetra_site)
    string(REGEX REPLACE "^https?://(www\\.)?([^/:]+).*$" "\\2" lumetra_mail_host "${lumetra_site}")
    set(LUMETRA_UPDATE_HOST "${lumetra_site}")
    set(LUMETRA_SUPPORT_MAIL "support@${lumetra_mail_host}")
    set(LUMETRA_HOME_PAGE "${lumetra_site}/lumetra/")
    set(LUMETRA_LATEST_VERSION_PAGE "${lumetra_site}/lumetra/latest.html")
    set(LUMETRA_OTHER_PRODUCT_PAGE "${lumetra_site}/download/")
else()
    foreach(address UPDATE_HOST SUPPORT_MAIL HOME_PAGE LATEST_VERSION_PAGE OTHER_PRODUCT_PAGE)
        set(LUMETRA_${address} "")
    endforeach()
endif()
set(LUMETRA_SOCIAL_PAGE "${LUMETRA_SOCIAL_URL}")
