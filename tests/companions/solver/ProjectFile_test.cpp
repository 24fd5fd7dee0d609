// The solver's files: a project reads back exactly as it was written, can be
// moved and renamed, refuses every malformed file with the place of the
// mistake, is read again when its file changes while nothing is unsaved; the
// input-power file gives its name and refuses what it cannot take.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "companions/solver/ProjectFile.h"
#include "companions/solver/SeaData.h"
#include "companions/solver/TrimDatabase.h"
#include "companions/vqnrb/PrePostProject.h"
#include "companions/vqnrb/TextRecords.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/companions/solver/SolverTestSupport.h"

using namespace vq::solver;
using vq::text::FormatError;
using vqtest::Held;

namespace {

// The project text is refused with a message that holds the fragment.
void expectRefused(const std::string& text, const char* fragment) {
    // The fragment may stand anywhere in the message, so a case can ask for the line alone or for
    // the wording. Only FormatError is caught: an exception of another type leaves this helper and
    // fails the whole test.
    Project p;
    try {
        readProjectText(text, p);
        // Records the failure without ending the test, so the cases after this one in a caller's
        // loop still run.
        ADD_FAILURE() << "accepted: " << text;
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << text << "\n-> " << e.what();
    }
}

// A project that uses every record of the format.
Held<Project> fullProject() {
    // Starts from the sample with its three input powers imported and returns three model
    // projects. The edited copy is made before the plain one, because the tests reach the edits as
    // model 1.
    Held<Project> p = vqtest::sampleVehicle();
    ModelProject* copy = p->copyModel(0, "VQ");
    copy->asea()->magnification("車室前部", "エンジンルーム")->setFactors(filledSpectrum(2.0));
    Spectrum tdlf = filledSpectrum(0.05);
    // One band is set to 0 on purpose: an override of zero is a value and must come back as one,
    // not as a band without override.
    tdlf[3] = 0;
    // The curve is filled through the references DataValue returns, band by band, and only then
    // applied by the name of its user data.
    CQoDlfFunc* f = copy->addUserData("UD_TDLF")->tdlfFunction("車室前部", true);
    for (int b = 0; b < kBandCount; ++b)
        f->DataValue(static_cast<UINT>(b)) = tdlf[static_cast<size_t>(b)];
    copy->applyUserData("UD_TDLF", 0);
    // l is a copy of the first leak's parameters, so changing it leaves that leak alone, and
    // addLeak puts a further one beside it.
    LeakParams l = copy->trimsOf("ダッシュパネル")->leakAt(0)->params();
    // A tab separates the fields of a record, so this name survives only if writing escapes it and
    // reading undoes the escape.
    l.name = "per band\tleak";
    // One width for each of the 21 bands; a leak record with any other number of width values,
    // such as 2, is refused.
    l.bandWidths.assign(21, 0.003);
    copy->trimsOf("ダッシュパネル")->addLeak(l);
    copy->updateAsea();
    p->copyModel(0, "VQ"); // a second model project of the same name
    return p;
}

// Reading and writing again brings a text into the form projectText gives it. Two texts that say
// the same in different ways then compare equal, on which the tests of hand-edited files rely.
std::string textOf(const std::string& content) {
    Project p;
    readProjectText(content, p);
    return projectText(p);
}

} // namespace

TEST(ProjectFile, AProjectReadsBackExactlyAsItWasWritten) {
    Held<Project> p = fullProject();
    std::string text = projectText(*p);
    // Equal texts alone don't prove the round trip: something the writer leaves out would be
    // absent from both. The checks below therefore look into the project that was read.
    EXPECT_EQ(textOf(text), text);
    Project back;
    readProjectText(text, back);
    // An assertion that ends the test, since the lines below index models 1 and 2.
    ASSERT_EQ(back.modelCount(), 3);
    // Names of model projects need not be unique: both copies come back under the same name,
    // neither merged nor refused.
    EXPECT_EQ(back.model(1)->GetName(), "VQ");
    EXPECT_EQ(back.model(2)->GetName(), "VQ");
    EXPECT_EQ(back.inputPowers().size(), 3u);
    EXPECT_EQ(
        back.model(1)->trimsOf("ダッシュパネル")->leakNamed("per band\tleak")->params().bandWidths.size(),
        21u);
    EXPECT_EQ(back.model(1)->tdlfOverrides().at("車室前部")[3], 0.0);
    // Derived data are made again, so the read model solves as the written one did.
    Spectrum a = vqtest::levelOf(*p->model(1), "engine", "車室前部"),
             b = vqtest::levelOf(*back.model(1), "engine", "車室前部");
    // The levels are compared for exact equality, not within a tolerance. That holds only if each
    // number that enters the solution is written with enough digits to give the same double again.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
}

TEST(ProjectFile, AProjectMovesAndIsRenamedWithoutLosingAnything) {
    vqtest::TempFolder folder;
    std::string first = folder.file("a.vqn");
    Held<Project> p = fullProject();
    p->saveAs(first);
    std::string text = vq::text::readFile(first);
    // The file holds neither its folder nor its own name; either would be wrong as soon as the
    // file is copied elsewhere or renamed.
    EXPECT_EQ(text.find(folder.path()), std::string::npos) << "no path inside the file";
    EXPECT_EQ(text.find("a.vqn"), std::string::npos);
    // The folder has to exist first, because copy_file doesn't create the folders of its target.
    std::filesystem::create_directory(folder.file("VQ精度向上_Step1"));
    std::string moved = folder.file("VQ精度向上_Step1/[VQLT]a_VQ_Step1.vqn");
    std::filesystem::copy_file(first, moved);
    Held<Project> again(Project::open(moved));
    // The path comes from where the file was opened, so after the move it is the new one.
    EXPECT_EQ(again->path(), moved);
    EXPECT_EQ(projectText(*again), projectText(*p));
    // Opening must not count as a change: a project with unsaved work is not read again when its
    // file changes.
    EXPECT_FALSE(again->isModified());
}

TEST(ProjectFile, MalformedProjectsAreRefusedWithTheirPlace) {
    const std::string head = "vqn\t1\nmodelproject\tM\ncavity\tC\t1\t6\t0.1\t0\n";
    // Starts with a tab and ends the line, so it completes a record begun as "clfmag\tC\tX". With
    // a value for each band, such a case is refused for its own mistake and not for its number of
    // values.
    const std::string ones = "\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";
    struct Case {
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"", "empty"},
        {"vqn\t7\n", "line 1"},
        {"vqnrb\t1\n", "line 1"},
        {"vqn\t1\n", "at least one model project"},
        {"vqn\t1\ncavity\tC\t1\t6\t0.1\t0\n", "line 2"},
        {head + "plate\tP\t1\t0.001\t7850\t2e11\t0.3\t0.01\tC\tnone\t0\n", "\"none\" is no cavity"},
        {head + "cavity\tC\t1\t6\t0.1\t0\n", "used twice"},
        {head + "cavity\tD\t-1\t6\t0.1\t0\n", "positive volume"},
        {head + "cavity\tD\t1\t6\t0.1\t2\n", "line 4"},
        {head + "cavity\tD\t1\t6\tinf\t0\n", "line 4"},
        {head + "trim\tC\t\t\n", "no plate"},
        {head + "layer\tfront\tP\tN\tM\tN\tporous\t40\t10\n", "line 4"},
        {head + "clfmag\tC\tX" + ones, "\"X\" is no subsystem"},
        {head + "tdlf\tC" + ones, "line 4"},
        {head + "unknown\tx\n", "line 4"},
        {"vqn\t1\nmodelproject\tM\ncavity\tC\t1\t6\t0.1\t0\ninputpower\tE\n", "line 4"},
        {"vqn\t1\ninputpower\t\n", "line 2"},
        {"vqn\t1\ninputpower\tE\ninputpower\te\n", "line 3"},
        {"vqn\t1\npower\tC\t1\n", "line 2"},
        {"vqn\t1\nmodelproject\tM\ncavity\tC\t1\t6\t0.1\t0\nopening\tC\tC\t1\n", "two different cavities"},
        {"vqn\t1\nmodelproject\tM\ncavity\tC\t1\t6\t0.1\t0\ncavity\tname\\q\t1\t1\t0\t0\n", "line 4"},
    };
    for (const Case& c : cases)
        expectRefused(c.text, c.where);
}

TEST(ProjectFile, AProjectChangedOnDiskIsReadAgainUnlessItHoldsUnsavedWork) {
    vqtest::TempFolder folder;
    std::string path = folder.file("p.vqn");
    std::filesystem::copy_file(vqtest::samplePath("vehicle.vqn"), path);
    Held<Project> p(Project::open(path));
    EXPECT_FALSE(p->reloadIfChangedOnDisk()) << "nothing changed";

    // Another program copies the leak-mode project over the file.
    std::filesystem::copy_file(vqtest::samplePath("vehicle_leak.vqn"), path,
                               std::filesystem::copy_options::overwrite_existing);
    // The leak looked up next is reached from the project anew, as the reload may have replaced
    // the models held before.
    EXPECT_TRUE(p->reloadIfChangedOnDisk());
    EXPECT_NE(p->model(0)->trimsOf("トランクリッド")->leakNamed("トランクシール"), nullptr);

    // With unsaved work the project keeps what it holds.
    p->copyModel(0, "VQ");
    // The file does change here, but the copied model is unsaved. The reload must report false and
    // keep both models, the one read and its copy.
    std::filesystem::copy_file(vqtest::samplePath("vehicle.vqn"), path,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(p->reloadIfChangedOnDisk());
    EXPECT_EQ(p->modelCount(), 2);

    // A malformed file on disk leaves the project as it is.
    Held<Project> q(Project::open(path));
    // The header is valid and the second line is an unknown record, so reading fails only after it
    // has begun. The reload reports this as false instead of throwing, and the model read before
    // is still there.
    vqtest::writeTextFile(path, "vqn\t1\nbroken\n");
    EXPECT_FALSE(q->reloadIfChangedOnDisk());
    EXPECT_EQ(q->modelCount(), 1);
}

TEST(ProjectFile, AFileThatIsNoProjectFailsToOpen) {
    vqtest::TempFolder folder;
    EXPECT_THROW(Project::open(folder.file("missing.vqn")), FormatError);
    // The length is given because the text starts with a zero byte: without it the string would
    // end there and the file would be empty. The 10 bytes are three control bytes and the seven
    // letters.
    vqtest::writeTextFile(folder.file("binary.vqn"), std::string("\0\x01\x02garbage", 10));
    EXPECT_THROW(Project::open(folder.file("binary.vqn")), FormatError);
    // A well-formed file of the other format: its first record is "vqnrb", not "vqn".
    EXPECT_THROW(Project::open(vqtest::samplePath("base.vqnrb")), FormatError);
}

TEST(InputPowerFile, TheFileNamesItsPowerOrItsFileDoes) {
    PowerTable powers = {{"エンジンルーム", filledSpectrum(0.002)}, {"車外", filledSpectrum(1e-4)}};
    std::string text = inputPowerText("エンジン", powers);
    InputPowerFile f = readInputPowerText(text, "fallback");
    // The name in the file wins; the second argument counts only when the file has no name record,
    // as in the last check.
    EXPECT_EQ(f.name, "エンジン");
    EXPECT_EQ(f.powers, powers);
    std::string unnamed = text;
    // Cuts the whole name line. With "name\t" at p and the next line end at n it erases n - p + 1
    // characters, the 1 being the line end itself; without it an empty line would stay.
    unnamed.erase(unnamed.find("name\t"),
                  unnamed.find('\n', unnamed.find("name\t")) - unnamed.find("name\t") + 1);
    EXPECT_EQ(readInputPowerText(unnamed, "engine").name, "engine");
}

TEST(InputPowerFile, WhatCannotBeAnInputPowerIsRefused) {
    const std::string ones = "\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n";
    const std::string head = "vqn-input-power\t1\n";
    // Except for the empty text, each case is wrong in one respect. For the negative power,
    // ones.substr(2) drops the first "\t1" and "\t-1" takes its place, so the number of bands
    // stays right. A name record that is there but empty is refused, whereas a file without one
    // takes the name passed in.
    const std::string cases[] = {
        "",
        "vqn\t1\n" + std::string("power\tC") + ones,
        head,                                           // excites nothing
        head + "power\tC\t1\t2\n",                      // too few bands
        head + "power\tC" + ones + "power\tC" + ones,   // twice
        head + "power\tC\t-1" + ones.substr(2),         // negative
        head + "bands\t100\t125\n" + "power\tC" + ones, // other bands
        head + "name\t\npower\tC" + ones,               // empty name
        head + "name\ta\nname\tb\npower\tC" + ones,     // named twice
        head + "watts\tC" + ones,                       // unknown record
    };
    for (const std::string& text : cases)
        EXPECT_THROW(readInputPowerText(text, "name"), FormatError) << text;
}

// ---------------------------------------------------------------- files edited by hand

namespace {

// What editors commonly do to a text file.
std::string withBomAndCrLf(const std::string& text) {
    std::string out = "\xEF\xBB\xBF";
    // Both branches are made strings because the conditional needs one common type. Other
    // characters are passed on unchanged, and only "\n" grows to two.
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Each line of a text (its "\n" dropped) replaced by what edit makes of it.
std::string eachLine(const std::string& text, const std::function<std::string(std::string)>& edit) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        out += edit(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// On an empty or all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the
// line is emptied. Tabs go too, which means that empty fields at the end are lost: "trim\tP\t\t"
// becomes "trim\tP", and the readers must accept the shorter record.
std::string withoutTrailingBlanks(const std::string& text) {
    return eachLine(text,
                    [](std::string line) { return line.erase(line.find_last_not_of(" \t") + 1) + "\n"; });
}

std::string withIndentedCommentsAndBlankLines(const std::string& text) {
    return eachLine(text, [](std::string line) {
        // Only comments are indented. Blanks before a record would become part of its first field
        // and change the record's name.
        if (!line.empty() && line[0] == '#')
            line.insert(0, "  \t");
        return line + "\n \t\n\n";
    });
}

std::string prePostText(const std::string& content) {
    return vq::vqnrb::formatProject(vq::vqnrb::parseProject(content));
}

// The fallback name "x" does no harm: the sample and its edited text are read with the same one,
// so it can't make them differ.
std::string powerText(const std::string& content) {
    InputPowerFile f = readInputPowerText(content, "x");
    return inputPowerText(f.name, f.powers);
}

} // namespace

TEST(HandEditedFiles, WhatEditorsDoToTheSamplesReadsAsTheSamples) {
    struct Sample {
        const char* file;
        std::function<std::string(const std::string&)> read;
    } samples[] = {
        {"base.vqnrb", prePostText}, {"leak.vqnrb", prePostText},  {"vqmodel.vqnrb", prePostText},
        {"vehicle.vqn", textOf},     {"vehicle_leak.vqn", textOf}, {"engine.txt", powerText},
        {"road.txt", powerText},     {"exterior.txt", powerText},
    };
    const std::pair<const char*, std::string (*)(const std::string&)> edits[] = {
        {"byte-order mark and CRLF", withBomAndCrLf},
        {"trailing blanks removed", withoutTrailingBlanks},
        {"indented comments, blank lines", withIndentedCommentsAndBlankLines},
    };
    for (const Sample& s : samples) {
        std::string original = vq::text::readFile(vqtest::samplePath(s.file));
        // The measure is what the unedited sample reads as, not its bytes, which may hold comments
        // and blank lines that the writers don't reproduce.
        std::string expected = s.read(original);
        for (const auto& [what, edit] : edits) {
            // Caught for each pair, so a refused edit is reported with its file and kind and the
            // other pairs are still tried.
            try {
                EXPECT_EQ(s.read(edit(original)), expected) << s.file << ", " << what;
            } catch (const FormatError& e) {
                ADD_FAILURE() << s.file << ", " << what << ": " << e.what();
            }
        }
    }
}

TEST(HandEditedFiles, EmptyTrailingFieldsMayBeLeftOutWhereTheFormatSaysSo) {
    // Built from kBandCount and, unlike the texts above, without a line end, so that cases can
    // shorten it or add to it.
    const std::string ones = [] {
        std::string s;
        for (int b = 0; b < kBandCount; ++b)
            s += "\t1";
        return s;
    }();
    std::string model = "vqn\t1\nmodelproject\tM\ncavity\tC\t1\t6\t0.1\t0\n"
                        "plate\tP\t1\t0.001\t7850\t2e11\t0.3\t0.01\tC\t\t0\n";
    // The two texts differ only in the two empty fields after "trim\tP". The leak that follows
    // shows that the shortened trim still takes the records belonging to it.
    Project full, cut;
    readProjectText(model + "trim\tP\t\t\nleak\tL\t0.01\t0.002\t0.5\t0\n", full);
    readProjectText(model + "trim\tP\nleak\tL\t0.01\t0.002\t0.5\t0\n", cut);
    EXPECT_EQ(projectText(cut), projectText(full));

    // Each record that may be shortened lacks its last field. The leakrow ends after 5 of its 6
    // fields, so the width is the one left out and has to read as empty.
    auto prePost =
        vq::vqnrb::parseProject("vqnrb\t1\nlayerpart\tL\nworksheet\tP\tN\nlayer\tL\tM\tFRONT\n"
                                "subsystem\tS\tC\nleak\tK\tS\t1\t1\t1\t1\t1\tt\t1\nleakrow\t100\t\t\t\n");
    ASSERT_EQ(prePost.worksheets.size(), 1u);
    EXPECT_EQ(prePost.worksheets[0].gap, "");
    EXPECT_EQ(prePost.worksheets[0].layers[0].thickness, "");
    EXPECT_EQ(prePost.worksheets[0].subsystems[0].gap, "");
    EXPECT_EQ(prePost.worksheets[0].leaks[0].rows[0].width, "");
    EXPECT_EQ(prePost.layerParts[0].partName, "");

    // Where a field must be there, the message says what is missing, counting band values as bands.
    struct Case {
        // The field count includes the record's name: "opening\tC\tC" has 3. Band values are
        // counted alone, so dropping one "\t1" leaves 20 of 21. Leaving out is not a licence to
        // add: the tab at the end of the last cavity opens a seventh field, which is refused
        // although empty. The blank in "cavity " stays part of the name, and the quotes make it
        // visible.
        std::string text;
        const char* message;
    } cases[] = {
        {model + "opening\tC\tC\n", "\"opening\" has 3 fields, expected 4"},
        {"vqn\t1\ninputpower\tE\npower\tC" + ones.substr(2) + "\n",
         "\"power\" has 20 band values, expected 21"},
        {model + "trim\tP\nleak\tL\t0.01\t0.002\t0.5\t0\t1\t1\n",
         "\"leak\" has 2 band width values, expected 21"},
        {model + "bogus\tx\n", "unknown record \"bogus\""},
        {model + "cavity \tD\t1\t6\t0.1\t0\n", "unknown record \"cavity \""},
        {model + "cavity\tD\t1\t6\t0.1\t0\t\n", "\"cavity\" has 7 fields, expected 6"},
    };
    for (const Case& c : cases)
        expectRefused(c.text, c.message);
}
