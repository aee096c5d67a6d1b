#include "Pictures.h"

#include "CommonBinaryData.h"
#include "FrameDrawing.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if JUCE_LINUX || JUCE_BSD
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace VNT
{
namespace
{
    // Lives until JUCE shuts down, which a plug-in does when its last instance goes.
    class PictureStore : private juce::DeletedAtShutdown
    {
    public:
        ~PictureStore() override { clearSingletonInstance(); }

        void setProductResources (ResourceSet resources)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            productResources = resources;
        }

        std::shared_future<juce::Image> entry (const juce::String& name, std::launch policy)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            auto found = entries.find (name);
            if (found != entries.end())
                return found->second;

            const auto data = findLocked (name);
            auto decoded = std::async (policy, [data]
                                       { return decodeData (data); })
                               .share();
            entries.emplace (name, decoded);
            return decoded;
        }

        std::pair<const char*, int> find (const juce::String& name)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return findLocked (name);
        }

        void release()
        {
            std::map<juce::String, std::shared_future<juce::Image>> released;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                released.swap (entries);
            }
            // A background decode still running finishes before its entry goes.
            for (auto& [name, decoded] : released)
                decoded.wait();
        }

        static juce::Image decodeData (std::pair<const char*, int> data)
        {
            if (data.first == nullptr)
                return {};
            return juce::ImageFileFormat::loadFrom (data.first, (size_t) data.second);
        }

        // The embedded data lies in the plug-in's mapped file, and the pages a decode reads stay in
        // the process's memory until it says it is done with them. The system may map a large block
        // around a page that is read, so every resource's pages go, not only those decoded.
        void dropResourcePages()
        {
#if JUCE_LINUX || JUCE_BSD
            std::vector<std::pair<juce::pointer_sized_uint, juce::pointer_sized_uint>> ranges;
            const auto addSet = [&ranges] (ResourceSet set)
            {
                for (int i = 0; set.lookup != nullptr && i < set.numNames; ++i)
                {
                    int size = 0;
                    if (const char* data = set.lookup (set.names[i], size); data != nullptr && size > 0)
                        ranges.emplace_back ((juce::pointer_sized_uint) data, (juce::pointer_sized_uint) data + (juce::pointer_sized_uint) size);
                }
            };
            {
                const std::lock_guard<std::mutex> lock (mutex);
                addSet (productResources);
            }
            addSet ({ &CommonBinaryData::getNamedResource, CommonBinaryData::namedResourceList, CommonBinaryData::namedResourceListSize });

            // The resources are constant data, never written to: their pages come back from the
            // file when read again. Neighbours share their boundary pages, and the few bytes
            // between two (alignment) are constant data as well, so such runs go as one.
            std::sort (ranges.begin(), ranges.end());
            const auto page = (juce::pointer_sized_uint) sysconf (_SC_PAGESIZE);
            const auto drop = [page] (juce::pointer_sized_uint from, juce::pointer_sized_uint to)
            {
                const auto begin = (from + page - 1) / page * page, end = to / page * page;
                if (end > begin)
                    madvise (reinterpret_cast<void*> (begin), end - begin, MADV_DONTNEED);
            };
            for (size_t i = 0; i < ranges.size();)
            {
                auto [from, to] = ranges[i];
                for (++i; i < ranges.size() && ranges[i].first < to + page; ++i)
                    to = std::max (to, ranges[i].second);
                drop (from, to);
            }
#endif
        }

        int users = 0; // message thread only

        JUCE_DECLARE_SINGLETON_INLINE (PictureStore, false)

    private:
        std::pair<const char*, int> findLocked (const juce::String& name) const
        {
            int size = 0;
            const char* data = productResources.lookup != nullptr ? productResources.lookup (name.toRawUTF8(), size) : nullptr;
            if (data == nullptr)
                data = CommonBinaryData::getNamedResource (name.toRawUTF8(), size);
            return { data, data != nullptr ? size : 0 };
        }

        std::mutex mutex;
        ResourceSet productResources;
        std::map<juce::String, std::shared_future<juce::Image>> entries;
    };

    // Big-endian 32-bit number at `offset`.
    juce::uint32 bigEndianAt (const char* data, int offset)
    {
        const auto* bytes = reinterpret_cast<const juce::uint8*> (data + offset);
        return ((juce::uint32) bytes[0] << 24) | ((juce::uint32) bytes[1] << 16) | ((juce::uint32) bytes[2] << 8) | (juce::uint32) bytes[3];
    }
} // namespace

void Pictures::setProductResources (ResourceSet resources)
{
    PictureStore::getInstance()->setProductResources (resources);
}

juce::Image Pictures::get (const juce::String& resourceName)
{
    return PictureStore::getInstance()->entry (resourceName, std::launch::deferred).get();
}

void Pictures::prefetch (const juce::String& resourceName)
{
    PictureStore::getInstance()->entry (resourceName, std::launch::async);
}

juce::Image Pictures::decode (const juce::String& resourceName)
{
    return PictureStore::decodeData (PictureStore::getInstance()->find (resourceName));
}

bool Pictures::exists (const juce::String& resourceName)
{
    return PictureStore::getInstance()->find (resourceName).first != nullptr;
}

juce::Rectangle<int> Pictures::getSize (const juce::String& resourceName)
{
    // A PNG file starts with its 8-byte signature and then its header chunk: length, "IHDR",
    // width and height.
    const auto [data, size] = PictureStore::getInstance()->find (resourceName);
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    if (data == nullptr || size < 24 || std::memcmp (data, signature, 8) != 0 || std::memcmp (data + 12, "IHDR", 4) != 0)
        return {};
    const auto width = bigEndianAt (data, 16), height = bigEndianAt (data, 20);
    if (width == 0 || height == 0 || width > 65536 || height > 65536)
        return {};
    return { (int) width, (int) height };
}

Pictures::User::User()
{
    ++PictureStore::getInstance()->users;
}

Pictures::User::~User()
{
    auto* store = PictureStore::getInstance();
    if (--store->users > 0)
        return;

    store->release();
    releasePreparedCopies();
    store->dropResourcePages();
#if defined(__GLIBC__)
    // The pictures were many large blocks; without this the allocator keeps their pages.
    malloc_trim (0);
#endif
}
} // namespace VNT
