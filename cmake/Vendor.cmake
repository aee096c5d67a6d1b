# Everything that names the maker or the product to the outside world, kept in one place.
# The web addresses use a reserved example domain until the real site exists.
set(VENDOR_NAME "Vantrell Audio")
set(VENDOR_FOLDER "VantrellAudio")
set(VENDOR_WEBSITE "https://vantrell.example.com")
set(VENDOR_EMAIL "support@vantrell.example.com")
set(VENDOR_UPDATE_URL "${VENDOR_WEBSITE}/updates")
set(VENDOR_MANUAL_BASE_URL "${VENDOR_WEBSITE}/manuals/")
set(VENDOR_MANUFACTURER_CODE "Vntr")

set(PRODUCT_NAME "Calvora")
set(PRODUCT_CODE "Clvr")
set(PRODUCT_BUILD_NUMBER "336")
set(PRODUCT_LV2_URI "${VENDOR_WEBSITE}/plugins/calvora")
set(PRODUCT_BUNDLE_ID "com.example.vantrell.calvora")
