// The reference-count pair of the workspace's counted objects (entries, handles, memory
// blocks), written once. Each class keeps its own addRef() and release() (virtual or not,
// in the place its table fixes) and has them call these.
//
// Counts are plain integers: the workspace is used from one thread only.
#pragma once

#include <cstdint>

namespace tessel {

template <typename T> T* AddReference(T* object, std::int32_t& count)
{
    ++count;
    return object;
}

// Destroys the object when the count reaches 0 and then returns null.
template <typename T> T* ReleaseReference(T* object, std::int32_t& count)
{
    if (--count == 0) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace tessel
