/*
 * Checks CQoData from construction through storage to text. Most storage tests build a source set,
 * write it to bytes with the store helpers, read those bytes into a new or existing set, and
 * compare the two. Much of the checking concerns the subsystem table, which a data set and its
 * children hold by reference count: a load must move each holder to the new table and give back
 * the old references. The rest covers lookups of children by id and name, the per-band connection
 * map, and a text form that is exported, compared as a whole and imported again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoData.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/gfx/OctaveManager.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win32/Clock.h"
#include "tests/datacore/FuncTestSupport.h"
#include "tests/datacore/HostStrings.h"
#include "tests/datacore/VecMatTestSupport.h"
#include "tests/support/MessageBoxRecorder.h"

using namespace vqtest;

// A data set whose stored form has no version bytes, as one of a host
// registered with schema 1.
class CSchemaOneData : public CQoData {
    DECLARE_SERIAL(CSchemaOneData)
};
// The schema number 1 goes into the class header in the archive, and Serialize picks its path by
// that number. VERSIONABLE_SCHEMA lets a load accept a stored number that differs from the
// registered one instead of throwing badSchema.
IMPLEMENT_SERIAL(CSchemaOneData, CQoData, VERSIONABLE_SCHEMA | 1)

namespace {

void addNames(CQoData& data, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        data.GetSubsystemTable()->Add(n);
}

// The data set's eta matrix (id 2) and modal density (id 4) on its own table.
void addSharedChildren(CQoData& data, UINT nFreq)
{
    CQoSubsystemTable* t = data.GetSubsystemTable();
    // The matrix gets the same table for its rows and its columns and so holds two references to
    // it. With one for the vector and one for the data set, the table stands at 4 after this
    // helper.
    auto* eta = new CQoMatFunc("eta", t, t, nFreq, &data, 2);
    auto* density = new CQoVecFunc("density", t, nFreq, &data, 4);
    data.AddChild(eta);
    data.AddChild(density);
}

// Stores with a direct Serialize and loads into an existing object, as a host
// that reads a data set into one it already holds.
Bytes storeDirect(CQoData& data)
{
    return store([&](CArchive& ar) { data.Serialize(ar); });
}

void loadDirect(const Bytes& bytes, CQoData& into)
{
    load(bytes, [&](CArchive& ar) {
        // A direct Serialize skips the object header that would set the schema. Without this line
        // the load would take the path without version bytes and read every later field out of
        // step with what storeDirect wrote.
        ar.SetObjectSchema(101); // the stored form carries its version bytes
        into.Serialize(ar);
    });
}

using BoxRecorder = vqtest::MessageBoxRecorder;

// A data set that fills its connection map: a->b in every band with flags
// 0x11, b->c with 0x01 and c->a with 0x10 | 0x04, in band 1 only.
class CConnectedData : public CQoData {
public:
    BOOL UpdateConnectionInfo() override
    {
        auto set = [this](int i, int j, UINT band, BYTE flags) {
            // One byte per from, to and band, with the band running fastest. For three subsystems
            // and three bands, c->a in band 1 is (2 * 3 + 0) * 3 + 1 = 19 of 27 bytes. The map
            // must already have its size when this runs.
            m_connections[(size_t(i) * m_nConnectionCount + j) * GetFreqCount() + band] = flags;
        };
        // Pairs that are not set here are expected to read 0; the cases for b->a below depend on
        // that.
        for (UINT band = 0; band < GetFreqCount(); ++band)
            set(0, 1, band, 0x11);
        set(1, 2, 1, 0x01);
        set(2, 0, 1, 0x14);
        return TRUE;
    }
};

std::vector<std::string> names(const CQoSubsystemTable& t)
{
    // Copying the names out in index order lets one comparison cover the count, the order and the
    // text.
    std::vector<std::string> out;
    for (int i = 0; i < t.GetCount(); ++i)
        out.emplace_back(t.At(i));
    return out;
}

} // namespace

// ---------------------------------------------------------------- construction and counter

TEST(QoData, ANewDataSetTakesTheNextSerialNumberAndDefaults)
{
    // The counter is static and shared with the other tests in the process, so the expected number
    // is taken relative to its present value.
    UINT before = CQoData::GetCreationCount();
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CQoData)->CreateObject());
    auto* data = static_cast<CQoData*>(made.get());
    EXPECT_EQ(data->GetSerialNumber(), before + 1);
    EXPECT_EQ(data->GetFreqDomainType(), -1);
    EXPECT_EQ(data->GetStartFreq(), 0.0);
    EXPECT_EQ(data->GetFreqCount(), 0u);
    EXPECT_EQ(data->GetMergeOrder(), -1);
    EXPECT_FALSE(data->IsMerge());
    // Order 0 does not yet count as a merge; order 1 does.
    data->SetMergeOrder(0);
    EXPECT_FALSE(data->IsMerge());
    data->SetMergeOrder(1);
    EXPECT_TRUE(data->IsMerge());
    // A missing function gives the negative of the largest float, which a caller can tell from a
    // real 0.
    EXPECT_EQ(data->ExtractClf("a", "b", 0u), -3.4028234663852886e38);
    EXPECT_EQ(data->ExtractWaveNumber("a", nullptr, 0), 0);
    EXPECT_EQ(data->ExtractTotalDlf("a"), nullptr);
}

// Reading an object constructs it, and so counts one creation; the loaded data
// set keeps its stored number and time. A direct Serialize counts nothing.
TEST(QoData, LoadingKeepsTheStoredSerialAndTimeAndOnlyConstructionCounts)
{
    vq::ScopedVirtualClock clock;
    // Third octaves from 100 to 1000 Hz make 11 bands: 100, 125, 160, 200, 250, 315, 400, 500,
    // 630, 800 and 1000.
    CQoData source("S", nullptr, 9, vq::thirdOctaveDomain, 100, 1000);
    Bytes bytes = storeObject(source);

    // Moved after the source took its number, so the counts below are known: the object load
    // constructs one set (501), the local set is the next (502), and the direct load adds none.
    CQoData::SetCreationCount(500);
    auto back = loadObject<CQoData>(bytes);
    EXPECT_EQ(CQoData::GetCreationCount(), 501u);
    EXPECT_EQ(back->GetSerialNumber(), source.GetSerialNumber());
    EXPECT_EQ(back->GetCreationTime(), source.GetCreationTime());
    EXPECT_EQ(back->GetFreqCount(), 11u);

    CQoData into; // 502
    loadDirect(storeDirect(source), into);
    EXPECT_EQ(CQoData::GetCreationCount(), 502u);
    EXPECT_EQ(into.GetSerialNumber(), source.GetSerialNumber());
}

// ---------------------------------------------------------------- the shared table

TEST(QoData, ChildrenShareTheLoadedTableAndAnUnfixedChildKeepsItsOwn)
{
    HostStrings host;
    CQoData source("SEA", nullptr, -1, 3);
    for (double centre : {100.0, 125.0, 160.0}) {
        CFreqInfo band(centre, centre / 1.12, centre * 1.12, 3);
        static_cast<COctaveManagerEx*>(source.GetOctaveManager())->AddFreqInfo(&band);
    }
    addNames(source, {"Floor", "Roof"});
    addSharedChildren(source, 3);
    source.GetEtaMatrix()->DataValue(2, 1, 0) = 0.5;
    auto* own = new CQoSubsystemTable;
    own->Add("Cabin");
    source.AddChild(new CQoUnfixVecFunc("input", own, 3, &source, 7));
    // Gives back the reference held here since the table was created; the child keeps its own, so
    // the table lives on with it.
    release(own);
    source.GetQoStdDataList()->Add(new CQoStdStringData(5, "note"));

    auto back = loadObject<CQoData>(storeObject(source));
    ASSERT_TRUE(back);
    CQoSubsystemTable* t = back->GetSubsystemTable();
    EXPECT_EQ(names(*t), (std::vector<std::string>{"Floor", "Roof"}));
    // FALSE asks for no message box if the child is missing.
    CQoMatFunc* eta = back->GetEtaMatrix(FALSE);
    ASSERT_TRUE(eta);
    EXPECT_EQ(eta->GetRowSubsystemTable(), t);
    EXPECT_EQ(eta->GetColSubsystemTable(), t);
    EXPECT_EQ(eta->DataValue(2, 1, 0), 0.5);
    EXPECT_EQ(back->GetModalDensity(FALSE)->GetSubsystemTable(), t);
    // The child with id 7 does not show up in this count, because it came back with its own table
    // holding "Cabin".
    EXPECT_EQ(t->m_dwRef, 4); // the data set, two matrix slots, the vector
    auto* input = static_cast<CQoUnfixVecFunc*>(back->FindOneChild(7));
    EXPECT_EQ(input->GetSubsystem(0), "Cabin");

    EXPECT_EQ(back->GetFreqDomainType(), 3);
    EXPECT_EQ(back->GetFreqCount(), 3u);
    EXPECT_EQ(back->GetStartFreq(), 100.0);
    EXPECT_EQ(back->GetEndFreq(), 160.0);
    ASSERT_EQ(back->GetQoStdDataList()->GetSize(), 1);
    EXPECT_EQ(back->GetQoStdDataList()->GetAt(0)->GetID(), 5);

    // A copy's children index by the copy's table, not the source's.
    std::unique_ptr<CQoData> copy(static_cast<CQoData*>(source.Duplicate()));
    EXPECT_EQ(copy->GetEtaMatrix(FALSE)->GetRowSubsystemTable(), copy->GetSubsystemTable());
    EXPECT_NE(copy->GetSubsystemTable(), source.GetSubsystemTable());
}

// Loading replaces the table of a set that already has children. Those children must follow to the
// new table, or they would index by names the data set no longer uses.
TEST(QoData, LoadingIntoADataSetWithChildrenFreesItsOldTableOnce)
{
    CQoData source("new");
    addNames(source, {"x", "y", "z"});
    source.AddChild(new CQoVecFunc("v", source.GetSubsystemTable(), 2, &source, 4));
    Bytes bytes = storeDirect(source);

    CQoData existing("old");
    addNames(existing, {"a", "b"});
    addSharedChildren(existing, 2);
    CQoSubsystemTable* old = existing.GetSubsystemTable();
    // Without this extra reference the table would be deleted when its last holder lets go, and
    // reading m_dwRef after the load would touch freed memory.
    old->InternalAddRef(); // watch it
    // The data set 1, the matrix 2, the vector 1 and the watching reference 1.
    EXPECT_EQ(old->m_dwRef, 5);

    loadDirect(bytes, existing);
    EXPECT_EQ(old->m_dwRef, 1); // every holder gave its reference back, once
    release(old);

    ASSERT_EQ(existing.GetChildCount(), 3); // loaded children are added to the old ones
    CQoSubsystemTable* t = existing.GetSubsystemTable();
    EXPECT_EQ(names(*t), (std::vector<std::string>{"x", "y", "z"}));
    // The data set 1, the old matrix 2, the old vector 1 and the loaded vector 1. Nothing here
    // holds an extra reference to this table.
    EXPECT_EQ(t->m_dwRef, 5);
    auto* eta = static_cast<CQoMatFunc*>(existing.GetChild(0));
    // The matrix was built on the two names a and b; three rows show that it now reads through the
    // loaded table.
    EXPECT_EQ(eta->GetRowSubsystemCount(), 3u);
    EXPECT_EQ(eta->GetColSubsystem(2), "z");
}

// The new name contains the old one, so repeated work would show: replacing "A" inside "AA" a
// second time would give "AAAA". The matrix reaches the table twice, by rows and by columns, and
// the vector once more.
TEST(QoData, RenamingEveryChildRenamesTheSharedTableOnce)
{
    CQoData data("d");
    addNames(data, {"A", "B"});
    addSharedChildren(data, 1);
    for (int i = 0; i < data.GetChildCount(); ++i)
        data.GetChild(i)->ReplaceName("A", "AA");
    EXPECT_EQ(names(*data.GetSubsystemTable()), (std::vector<std::string>{"AA", "B"}));
}

// A data set without a stored version byte has no parameter list in its form.
TEST(QoData, AFormWithoutVersionBytesHasNoParameterList)
{
    CSchemaOneData source;
    source.SetName("legacy");
    addNames(source, {"a"});
    // The item is in the source, but its stored form has no place for it, so the loaded set starts
    // and stays with an empty list.
    source.GetQoStdDataList()->Add(new CQoStdStringData(1, "dropped"));
    auto back = loadObject<CSchemaOneData>(storeObject(source));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), "legacy");
    EXPECT_EQ(back->GetSubsystem(0), "a");
    EXPECT_EQ(back->GetQoStdDataList()->GetSize(), 0);
}

// ---------------------------------------------------------------- children by id and name

TEST(QoData, ChildLookupsCheckTheClassAndReportWhenAsked)
{
    HostStrings host;
    BoxRecorder boxes;
    CQoData data("d", nullptr, 2); // its own id is the eta matrix id: children are still found
    addNames(data, {"A", "B"});
    EXPECT_EQ(data.GetEtaMatrix(FALSE), nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    // The default argument does report a missing child, in a single box.
    EXPECT_EQ(data.GetWaveNumber(), nullptr);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"WAVE_NUMBER"}));

    // The child has the id that the lookup below wants but is a vector, so the lookup must refuse
    // it and not return a wrongly cast pointer.
    data.AddChild(new CQoVecFunc("not a matrix", data.GetSubsystemTable(), 1, &data, 31));
    EXPECT_EQ(data.GetClfDlfMatrix(FALSE), nullptr);
    addSharedChildren(data, 1);
    EXPECT_NE(data.GetEtaMatrix(), nullptr);

    auto* ba = new CQoClfFunc("CLF[B->A]", "B", "A", 1, &data);
    data.AddChild(ba);
    data.AddChild(new CQoDlfFunc("TDLF[A]", "A", 1, &data));
    CString from = "A", to = "B";
    // With TRUE only the direction asked for counts. This call has to come before the next one,
    // which changes both strings.
    EXPECT_EQ(data.GetClf(from, to, TRUE), nullptr);
    EXPECT_EQ(std::string(from) + std::string(to), "AB");
    // Without TRUE the reverse function B->A is accepted too, and from and to are swapped in place
    // so that the caller learns which direction it got.
    EXPECT_EQ(data.GetClf(from, to), ba);
    EXPECT_EQ(std::string(from) + std::string(to), "BA");
    EXPECT_NE(data.GetTotalDlf("A"), nullptr);
    // The one loss factor of A is the total one; matching class and subsystem must not be enough
    // to return it as the intrinsic one.
    EXPECT_EQ(data.GetIntrinsicDlf("A"), nullptr);
}

// ---------------------------------------------------------------- connection map

TEST(QoData, ConnectionsFollowTheFlagsOfTheBand)
{
    CQoSubsystemTable table; // outlives the data set that uses it
    for (const char* n : {"a", "b", "c"})
        table.Add(n);
    CConnectedData data;
    // The bands are 125, 250 and 500 Hz. They must be set before the map is made, since the map
    // has one entry per band for each pair.
    data.SetFreqInfo(vq::octaveDomain, 125, 500); // three bands
    ASSERT_TRUE(data.CreateConnectionInfo(&table));
    EXPECT_EQ(data.GetAllSubsystems(), &table);

    // Type 0xFF accepts a nonzero flag in either direction. The other types must equal the
    // outgoing flags: for a with 0x11, a->b matches, while c->a with 0x14 does not count although
    // it shares bit 0x10. Type 0 therefore finds pairs without a connection.
    struct Case {
        const char* name;
        UINT band;
        BYTE type;
        std::vector<std::string> connected;
    } cases[] = {
        {"a", 1, 0xFF, {"b", "c"}}, // a->b, and c->a seen from a
        {"a", 0, 0xFF, {"b"}},      {"a", 1, 0x11, {"b"}},
        {"c", 1, 0x10, {"a"}},                                     // bit 2 of 0x14 is ignored
        {"b", 1, 0x01, {"c"}},      {"b (B)", 1, 0x00, {"a"}},     // wave sign removed; b->a holds 0
        {"z", 1, 0xFF, {}},         {"a", 3, 0xFF, {"untouched"}}, // past the bands: nothing happens
    };
    for (const Case& c : cases) {
        CQoSubsystemTable out;
        // A name put in beforehand tells a table that was emptied, as for the unknown "z", from
        // one that was left alone, as for band 3.
        out.Add("untouched");
        data.GetConnections(c.name, &out, c.band, c.type);
        EXPECT_EQ(names(out), c.connected) << c.name << " band " << c.band << " type " << int(c.type);
    }
    EXPECT_EQ(data.IsConnected("a (L)", "b", 2), 0x11);
    EXPECT_EQ(data.IsConnected("b", "a", 2), 0);
    EXPECT_EQ(data.IsConnected("a", "b", 3), 0);

    // The domain changes after the map was made: bands the map lacks read 0.
    data.SetFreqInfo(vq::thirdOctaveDomain, 100, 10000);
    EXPECT_EQ(data.IsConnected("a", "b", 10), 0);
    // The lookup must keep the band count the map was made with. a->b in band 2 is byte (0 * 3 +
    // 1) * 3 + 2 = 5; with the new count of 21 bands it would be byte 23, which belongs to c->b
    // and holds 0.
    EXPECT_EQ(data.IsConnected("a", "b", 2), 0x11);

    CQoData empty;
    EXPECT_FALSE(empty.CreateConnectionInfo(&table));
    EXPECT_EQ(empty.IsConnected("a", "b", 0), 0);
}

// ---------------------------------------------------------------- text form

TEST(QoDataText, AUserDefinedDomainRoundTripsWithItsSubsystemsEvenAnEmptyName)
{
    HostStrings host;
    CQoData source("Body", nullptr, -1, 3);
    // Two of these centres have no short decimal form, so the exact comparisons below fail if the
    // export drops digits.
    const double centres[] = {1000.0 / 3.0, 400.0, 1e4 / 19.0};
    auto* bands = static_cast<COctaveManagerEx*>(source.GetOctaveManager());
    for (double c : centres) {
        CFreqInfo band(c, c / 1.1224620483093730, c * 1.1224620483093730, 3);
        bands->AddFreqInfo(&band);
    }
    // A blank line ends the name list in the text form, so the empty name must not be taken for
    // that end. "Roof" after it shows that reading went on.
    addNames(source, {"Floor", "", "Roof"});

    TextFile text;
    ASSERT_TRUE(source.Export(text.file()));
    std::string written = text.contents();
    // "[Body]" and its line end take characters 0 to 6, so a search from 7 finds the end of the
    // second line.
    EXPECT_EQ(written.substr(0, written.find('\n', 7) + 1), "[Body]\nUSER_DEFINED_FREQUENCY_DOMAIN\n");

    CQoData back;
    addNames(back, {"old"});
    ASSERT_TRUE(back.Import(text.file()));
    EXPECT_EQ(back.GetName(), "Body");
    EXPECT_EQ(back.GetFreqDomainType(), 3);
    ASSERT_EQ(back.GetFreqCount(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(back.GetOctaveManager()->GetFreq(i), source.GetOctaveManager()->GetFreq(i)) << i;
        EXPECT_EQ(back.GetOctaveManager()->GetLowerFreq(i), source.GetOctaveManager()->GetLowerFreq(i)) << i;
        EXPECT_EQ(back.GetOctaveManager()->GetUpperFreq(i), source.GetOctaveManager()->GetUpperFreq(i)) << i;
    }
    EXPECT_EQ(names(*back.GetSubsystemTable()), (std::vector<std::string>{"Floor", "", "Roof"}));
}

TEST(QoDataText, DomainsWithoutBandsExportAndStandardDomainsRebuild)
{
    HostStrings host;
    // The form is name, domain keyword, start, end, then names up to a blank line. A user-defined
    // domain adds its band list, closed by a blank line of its own, before the names. A set
    // without a domain writes no keyword, so the import meets "0" in that place and fails.
    struct Case {
        const char* what;
        int type;
        double start, end;
        const char* expected; // the whole export
        BOOL imports;
    } cases[] = {
        {"no domain", -1, 0, 0, "[D]\n0\n0\na\n\n", FALSE},
        {"user-defined, no bands", 3, 0, 0, "[D]\nUSER_DEFINED_FREQUENCY_DOMAIN\n0\n0\n\na\n\n", TRUE},
        {"octaves", vq::octaveDomain, 63, 250, "[D]\nOCTAVE_FREQUENCY_DOMAIN\n63\n250\na\n\n", TRUE},
        {"third octaves", vq::thirdOctaveDomain, 1000, 1250,
         "[D]\nTHIRD_OCTAVE_FREQUENCY_DOMAIN\n1000\n1250\na\n\n", TRUE},
    };
    for (const Case& c : cases) {
        CQoData data("D", nullptr, -1, c.type, c.start, c.end);
        addNames(data, {"a"});
        TextFile text;
        ASSERT_TRUE(data.Export(text.file())) << c.what;
        EXPECT_EQ(text.contents(), c.expected) << c.what;
        CQoData back;
        EXPECT_EQ(back.Import(text.file()), c.imports) << c.what;
        if (c.imports) {
            EXPECT_EQ(back.GetFreqDomainType(), c.type) << c.what;
            EXPECT_EQ(back.GetFreqCount(), data.GetFreqCount()) << c.what;
            EXPECT_EQ(names(*back.GetSubsystemTable()), (std::vector<std::string>{"a"})) << c.what;
        }
    }
}

TEST(QoDataText, ImportFailsOnUnknownDomainsAndBandListsThatNeverEnd)
{
    HostStrings host;
    // A failed import is not rolled back: in the last two cases the band 100 with limits 90 and
    // 110 has been added before the text runs out. In the third the end frequency 200 is not
    // reached; in the fourth the bands are complete but no blank line closes the names.
    struct Case {
        const char* what;
        const char* text;
        UINT bands; // afterwards
    } cases[] = {
        {"unknown keyword", "[D]\nBARK_DOMAIN\n1\n2\na\n\n", 0},
        {"no end frequency", "[D]\nOCTAVE_FREQUENCY_DOMAIN\n63\n", 0},
        {"band list never reaches the end", "[D]\nUSER_DEFINED_FREQUENCY_DOMAIN\n100\n200\n100\t90\t110\n",
         1},
        {"names never end", "[D]\nUSER_DEFINED_FREQUENCY_DOMAIN\n100\n100\n100\t90\t110\na\n", 1},
    };
    for (const Case& c : cases) {
        CQoData data;
        TextFile text;
        text.set(c.text);
        EXPECT_FALSE(data.Import(text.file())) << c.what;
        EXPECT_EQ(data.GetFreqCount(), c.bands) << c.what;
    }
}
