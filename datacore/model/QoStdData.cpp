/*
 * Stores single values tagged with an integer id, and lists of them. Each Serialize here writes
 * the id through the base class first and then its value, with numbers in a chosen stored type.
 * Values that may contain pointers need more care: a VARIANT is stored only when its type is
 * self-contained, and an object pointer goes through the archive's object handling. The list finds
 * items by id, and its delete methods free them, so an item must belong to only one list that
 * deletes.
 */
#include "datacore/model/QoStdData.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CQoStdData, CObject, VERSIONABLE_SCHEMA | 0)

void CQoStdData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nID;
    else
        ar >> m_nID;
}

namespace {

// Stores a value in the width of Stored, whatever the width of T here.
template <class Stored, class T>
void serializeAs(CArchive& ar, T& value)
{
    // Writing and reading must use the same Stored type, because the archive holds only the bytes
    // and no type. Reading goes through a local of that type, since T may be wider.
    if (ar.IsStoring()) {
        ar << static_cast<Stored>(value);
    } else {
        Stored stored;
        ar >> stored;
        value = static_cast<T>(stored);
    }
}

// A stored boolean is one byte: 1 for true; any other byte reads as false.
void serializeBool(CArchive& ar, bool& value)
{
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(value ? 1 : 0);
    } else {
        BYTE b;
        ar >> b;
        value = b == 1;
    }
}

} // namespace

// STORE is pasted as a statement and the macro adds the closing semicolon, so an if/else pair can
// be passed as well, as for the string class.
#define VQ_IMPLEMENT_STD_VALUE(class_name, STORE)                                                            \
    IMPLEMENT_SERIAL(class_name, CQoStdData, 0)                                                              \
    void class_name::Serialize(CArchive& ar)                                                                 \
    {                                                                                                        \
        CQoStdData::Serialize(ar);                                                                           \
        STORE;                                                                                               \
    }

// The stored type is chosen per class. Both long classes go through 32-bit types, so their layout
// does not change with the platform's width of long.
VQ_IMPLEMENT_STD_VALUE(CQoStdBoolData, serializeBool(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdCharData, serializeAs<char>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdShortData, serializeAs<short>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdIntData, serializeAs<int>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdLongData, serializeAs<int>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdFloatData, serializeAs<float>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdDoubleData, serializeAs<double>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdInt64Data, serializeAs<long long>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdUCharData, serializeAs<unsigned char>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdUShortData, serializeAs<unsigned short>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdUIntData, serializeAs<unsigned>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdULongData, serializeAs<unsigned>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdUInt64Data, serializeAs<unsigned long long>(ar, m_value))
VQ_IMPLEMENT_STD_VALUE(CQoStdStringData, if (ar.IsStoring()) ar << m_value; else ar >> m_value)

IMPLEMENT_SERIAL(CQoStdBoolPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdCharPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdShortPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdIntPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdLongPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdFloatPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdDoublePtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdInt64PtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdUCharPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdUShortPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdUIntPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdULongPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdUInt64PtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdVoidPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdVariantPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdBstrPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdCyPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdDecimalPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdSafeArrayPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdUnknownPtrData, CQoStdData, 0)
IMPLEMENT_SERIAL(CQoStdDispatchPtrData, CQoStdData, 0)

// ---------------------------------------------------------------- VARIANT

IMPLEMENT_SERIAL(CQoStdVariantData, CQoStdData, 0)

CQoStdVariantData::CQoStdVariantData(int id) : CQoStdData(id)
{
    // The whole structure is cleared, not just the type, because Serialize writes all its bytes,
    // including those the current type does not use.
    std::memset(&m_value, 0, sizeof m_value);
    m_value.vt = VT_EMPTY;
}

CQoStdData* CQoStdVariantData::Duplicate() const
{
    auto* copy = new CQoStdVariantData(m_nID);
    // A plain structure copy: if the type holds a pointer, both objects refer to the same data
    // afterwards.
    copy->m_value = m_value;
    return copy;
}

void CQoStdVariantData::Serialize(CArchive& ar)
{
    CQoStdData::Serialize(ar);
    if (ar.IsStoring()) {
        // A pointer inside the 16 bytes would come back dangling.
        if (!vq::isSelfContainedVarType(m_value.vt))
            AfxThrowArchiveException(CArchiveException::generic);
        ar.Write(&m_value, sizeof m_value);
        return;
    }
    // Read into a local first, so that a short read leaves the present value untouched.
    VARIANT v;
    // Read reports the end of the data by a smaller count and not by an exception, so the count
    // has to be compared.
    if (ar.Read(&v, sizeof v) != sizeof v)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    // A type that is not self-contained becomes an empty value instead of an error. Its bytes have
    // been consumed by then, so the archive stands at the next item and loading can go on.
    if (!vq::isSelfContainedVarType(v.vt)) {
        std::memset(&v, 0, sizeof v);
        v.vt = VT_EMPTY;
    }
    m_value = v;
}

// ---------------------------------------------------------------- CY

IMPLEMENT_SERIAL(CQoStdCyData, CQoStdData, 0)

CQoStdData* CQoStdCyData::Duplicate() const
{
    auto* copy = new CQoStdCyData(m_nID);
    copy->m_value = m_value;
    return copy;
}

void CQoStdCyData::Serialize(CArchive& ar)
{
    CQoStdData::Serialize(ar);
    // Stores the currency value as its scaled 64-bit integer, so 1.5 is written as 15000 and no
    // rounding occurs.
    serializeAs<long long>(ar, m_value.int64);
}

// ---------------------------------------------------------------- CObject*

IMPLEMENT_SERIAL(CQoStdObjectPtrData, CQoStdData, 0)

CQoStdData* CQoStdObjectPtrData::Duplicate() const
{
    auto* copy = new CQoStdObjectPtrData(m_nID, m_value);
    // The copy shares ownership of a loaded object, which therefore lives until the last of the
    // copies lets go. An object that was only set, not loaded, has no owner here.
    copy->m_loaded = m_loaded;
    return copy;
}

void CQoStdObjectPtrData::SetValue(CObject* value)
{
    m_value = value;
    // Setting the loaded object again keeps its ownership; any other value releases this holder's
    // share. After that the new pointer is merely referred to, and the caller must keep it alive.
    if (!m_loaded || m_loaded.get() != value)
        m_loaded.reset();
}

void CQoStdObjectPtrData::Serialize(CArchive& ar)
{
    CQoStdData::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_value);
        return;
    }
    BOOL created = FALSE;
    // Without a runtime class the archive accepts an object of any serializable class.
    CObject* p = ar.ReadObject(nullptr, &created);
    // Only an object created by this very read is owned. A reference to one read earlier yields
    // the same pointer again, and owning it here too could delete it twice.
    m_loaded = created ? std::shared_ptr<CObject>(p) : nullptr;
    m_value = p;
}

// ---------------------------------------------------------------- list

int CQoStdDataList::Find(int id, int start) const
{
    // A negative start counts as 0, and a start past the end gives -1. Null entries are skipped.
    // To step through items with equal ids, pass the last hit plus 1.
    for (int i = start < 0 ? 0 : start; i < GetSize(); ++i)
        if (m_pData[i] && m_pData[i]->GetID() == id)
            return i;
    return -1;
}

CQoStdData* CQoStdDataList::GetData(int id, int start) const
{
    int i = Find(id, start);
    return i < 0 ? nullptr : m_pData[i];
}

int CQoStdDataList::GetDataList(int id, CQoStdDataList* out) const
{
    // Adds the same pointers, not copies, so only one of the two lists may delete them. The result
    // is the full size of out, including items it held before the call.
    for (int i = 0; i < GetSize(); ++i)
        if (m_pData[i] && m_pData[i]->GetID() == id)
            out->Add(m_pData[i]);
    return out->GetSize();
}

void CQoStdDataList::DeleteAt(int start, int count)
{
    // The items are freed while their pointers are still in the list, then the slots are closed.
    // The range must lie inside the list, as the loop does not check it.
    for (int i = start; i < start + count; ++i)
        delete m_pData[i];
    RemoveAt(start, count);
}

void CQoStdDataList::DeleteAll()
{
    for (int i = 0; i < GetSize(); ++i)
        delete m_pData[i];
    RemoveAll();
}

void CQoStdDataList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << static_cast<unsigned>(GetSize());
        for (int i = 0; i < GetSize(); ++i)
            ar.WriteObject(m_pData[i]);
        return;
    }
    BYTE reserved;
    unsigned count;
    // The leading byte is read only to step over it; its value is not checked.
    ar >> reserved >> count;
    // The entries are replaced, not deleted: owners empty the list first.
    // The list grows with the items actually read (doubling, so that a corrupt
    // count reserves no memory the archive does not back); after an error it
    // holds exactly the items read so far.
    RemoveAll();
    unsigned done = 0;
    try {
        for (; done < count; ++done) {
            // For a count of 5000 the size goes 1024, 2048, 4096, 5000; for a count of 3 it is 3
            // at once. Growth happens only when every slot so far has been filled.
            if (done == static_cast<unsigned>(GetSize()))
                SetSize(static_cast<int>(std::min(count, std::max(1024u, 2 * done))));
            BOOL created = FALSE;
            auto* item = static_cast<CQoStdData*>(ar.ReadObject(RUNTIME_CLASS(CQoStdData), &created));
            // A back-reference to an item read before becomes a copy of it, so
            // that the list never holds one item twice (and never deletes it twice).
            if (item && !created)
                item = item->Duplicate();
            // A stored null keeps its slot, which is why the searches test each pointer first.
            m_pData[done] = item;
        }
    } catch (...) {
        // Cuts off the slots that were allocated ahead but never filled, then passes the error on.
        SetSize(static_cast<int>(done));
        throw;
    }
}
