#pragma once
// Small serializable classes shared by the tests of this folder.
#include "platform/mfc/Archive.h"

namespace vqtest {
// Counts live instances, so that a test sees every object freed.
struct LiveCount {
    static int& live()
    {
        static int n = 0;
        return n;
    }
    LiveCount() { ++live(); }
    ~LiveCount() { --live(); }
};
} // namespace vqtest

// A plain serializable value (schema 1): an int, and the schema it saw while loading.
class CArchiveItem : public CObject {
    DECLARE_SERIAL(CArchiveItem)
public:
    CArchiveItem() = default;
    explicit CArchiveItem(int value) : m_value(value) {}
    void Serialize(CArchive& ar) override;
    int m_value = 0;
    UINT m_seenSchema = 0;
    vqtest::LiveCount m_count;
};
