#include "Pictures.h"

#include "CommonBinaryData.h"

#include <future>
#include <map>
#include <mutex>

namespace VNT
{
namespace
{
    // Lives until JUCE shuts down, which a plug-in does when its last instance goes.
    class PictureStore : private juce::DeletedAtShutdown
    {
    public:
        ~PictureStore() override { clearSingletonInstance(); }

        void setProductResources (ResourceLookup lookup)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            productResources = lookup;
        }

        std::shared_future<juce::Image> entry (const juce::String& name, std::launch policy)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            auto found = entries.find (name);
            if (found != entries.end())
                return found->second;

            const auto data = find (name);
            auto decoded = std::async (policy, [data]
                                       { return data.first == nullptr ? juce::Image()
                                                                      : juce::ImageFileFormat::loadFrom (data.first, (size_t) data.second); })
                               .share();
            entries.emplace (name, decoded);
            return decoded;
        }

        JUCE_DECLARE_SINGLETON_INLINE (PictureStore, false)

    private:
        std::pair<const char*, int> find (const juce::String& name) const
        {
            int size = 0;
            const char* data = productResources != nullptr ? productResources (name.toRawUTF8(), size) : nullptr;
            if (data == nullptr)
                data = CommonBinaryData::getNamedResource (name.toRawUTF8(), size);
            return { data, size };
        }

        std::mutex mutex;
        ResourceLookup productResources = nullptr;
        std::map<juce::String, std::shared_future<juce::Image>> entries;
    };
} // namespace

void Pictures::setProductResources (ResourceLookup lookup)
{
    PictureStore::getInstance()->setProductResources (lookup);
}

juce::Image Pictures::get (const juce::String& resourceName)
{
    return PictureStore::getInstance()->entry (resourceName, std::launch::deferred).get();
}

void Pictures::prefetch (const juce::String& resourceName)
{
    PictureStore::getInstance()->entry (resourceName, std::launch::async);
}

juce::Image Pictures::getIfReady (const juce::String& resourceName)
{
    const auto decoded = PictureStore::getInstance()->entry (resourceName, std::launch::async);
    return decoded.wait_for (std::chrono::seconds (0)) == std::future_status::ready ? decoded.get() : juce::Image();
}
} // namespace VNT
