#include <string_view>

// The plug-in wrappers announce the plug-in with the names of the plug-in target; the processor
// reports the product's own. Both come from the same place in the build, and this keeps them from
// drifting apart.
static_assert (std::string_view (JucePlugin_Name) == CALVORA_PRODUCT_NAME);
static_assert (std::string_view (JucePlugin_VersionString) == CALVORA_VERSION);
