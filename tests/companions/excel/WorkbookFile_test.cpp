// Workbook files: what a save writes comes back from a read, for our own files
// and for files written by other programs; saves are whole or nothing; a file
// changed on disk is read again.
#include <zip.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Workbook.h"
#include "platform/win32/FileWrite.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/support/ReadFile.h"

using namespace vq::excel;
using vqtest::TempFolder;

namespace {

// Texts that are easily altered on the way through a file: leading blanks and zeros, a trailing
// zero, 17 digits, exponents, a line feed, a control character, and words that look like a truth
// value or a formula. In "a\001b" the octal escape ends after three digits, so the b stays a
// letter of its own.
const char* const kTexts[] = {
    "入力パワー名", "  100", "001",         "1.50",  "0.30000000000000004",
    "-3.5",         "1e-05", "1.23457e+06", "Step0", "trailing line feed\n",
    "a\001b",       "TRUE",  "=SUM(A1)",    "",
};

// A sheet of texts in column A, every palette colour in column C, two charts.
std::unique_ptr<Workbook> sampleBook()
{
    auto book = std::make_unique<Workbook>("Book1");
    auto data = book->insertSheet(0, "VQLT_DATA");
    auto graph = book->insertSheet(1, "VQLT_GRAPH");
    // Rows count from 1, so the 14 texts fill A1 to A14. The charts below refer to parts of that
    // column.
    int row = 1;
    for (const char* text : kTexts)
        data->setText(row++, 1, text);
    // Row i takes palette index i. Below row 14 these cells have a colour and no text, so a colour
    // must be saved even where there is nothing to read.
    for (int i = 1; i <= kPaletteSize; ++i)
        data->setColorIndex(CellRect{i, 3, i, 3}, i);
    // Column 702 is ZZ, the last one with a two-letter name (26 + 26 * 26), and the rows and
    // columns between are empty.
    data->setText(1000, 702, "far corner");
    data->setColumnWidth(2, 24);
    // Three neighbours of equal width, which a file can hold as one range. Column 8 below is
    // narrower than one character, where the padding is reckoned in another way.
    for (int c = 4; c <= 6; ++c)
        data->setColumnWidth(c, 14);
    data->setColumnWidth(8, 0.5);
    Chart line;
    line.title = "name -> target";
    line.categoryTitle = "周波数 [Hz]";
    line.valueTitle = "ΔSPL [dB]";
    line.row = 6;
    line.col = 3;
    line.categories = SheetRef{"VQLT_DATA", CellRect{2, 1, 4, 1}};
    line.series = {{"Exp", SheetRef{"VQLT_DATA", CellRect{2, 1, 4, 1}}}, {"VQN0", SheetRef{"VQLT_DATA", CellRect{5, 1, 7, 1}}}};
    graph->addChart(line);
    // This chart leaves its titles and categories unset, so empty ones are compared too. It sets
    // widthColumns, which the first chart leaves at its default.
    Chart bars;
    bars.kind = ChartKind::Column;
    bars.row = 30;
    bars.widthColumns = 12;
    bars.series = {{"VQN1", SheetRef{"VQLT_DATA", CellRect{2, 1, 3, 1}}}};
    graph->addChart(bars);
    // The second sheet is made active, so a reader that simply takes the first one fails the
    // comparison.
    book->activateSheet(*graph);
    return book;
}

// Compares the sheets in order: name, cells, column widths, charts, and at the end the active
// sheet. A failed ASSERT returns from this function alone; the failure is recorded, but the
// calling test goes on with its next statement.
void expectSameContent(const Workbook& expected, const Workbook& actual)
{
    ASSERT_EQ(actual.sheetCount(), expected.sheetCount());
    for (int i = 0; i < expected.sheetCount(); ++i) {
        const Sheet& e = *expected.sheetAt(i);
        const Sheet& a = *actual.sheetAt(i);
        EXPECT_EQ(a.name(), e.name());
        // The walk visits the expected cells, so it finds those that were lost or altered. A cell
        // that exists only in the actual sheet shows up in the cell count after it.
        e.forEachCell([&](int row, int col, const Cell& cell) {
            EXPECT_EQ(a.text(row, col), cell.text) << e.name() << " " << cellName(row, col);
            // The expected index is turned into its colour and back, because palette entries that
            // share a colour cannot be told apart by that colour. The factor is 0 for a cell
            // without a colour, so index 0 is expected there.
            EXPECT_EQ(a.colorIndex(row, col), paletteIndexOf(paletteColor(cell.colorIndex)) * (cell.colorIndex != 0))
                << e.name() << " " << cellName(row, col);
        });
        EXPECT_EQ(a.cellCount(), e.cellCount()) << e.name();
        EXPECT_EQ(a.columnWidths(), e.columnWidths()) << e.name();
        // The sizes must agree before k is used as an index into both lists.
        ASSERT_EQ(a.charts().size(), e.charts().size()) << e.name();
        for (size_t k = 0; k < e.charts().size(); ++k) {
            const Chart& ec = e.charts()[k];
            const Chart& ac = a.charts()[k];
            EXPECT_EQ(ac.kind, ec.kind);
            EXPECT_EQ(ac.title, ec.title);
            EXPECT_EQ(std::tie(ac.categoryTitle, ac.valueTitle), std::tie(ec.categoryTitle, ec.valueTitle));
            EXPECT_EQ(std::tie(ac.row, ac.col, ac.widthColumns, ac.heightRows),
                      std::tie(ec.row, ec.col, ec.widthColumns, ec.heightRows));
            EXPECT_EQ(ac.categories, ec.categories);
            EXPECT_EQ(ac.series, ec.series);
        }
    }
    ASSERT_NE(actual.activeSheet(), nullptr);
    EXPECT_EQ(actual.activeSheet()->name(), expected.activeSheet()->name());
}

// Tries the import alone and goes by the exit status. Tests that need the module skip themselves
// when this is false.
bool hasOpenpyxl() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }

// Runs a script of another spreadsheet reader with the shell arguments given.
bool runPython(const TempFolder& folder, const std::string& script, const std::string& arguments)
{
    vqtest::writeTextFile(folder.file("script.py"), "import sys, openpyxl\n" + script);
    // The arguments reach the shell as they are given. The caller therefore quotes each path and
    // can add a redirection of the output, as the column width test does.
    std::string command = "/usr/bin/python3 '" + folder.file("script.py") + "' " + arguments;
    return std::system(command.c_str()) == 0;
}

using vqtest::readFile;

// A package written part by part, as another program would write it.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts)
{
    int error = 0;
    // ZIP_TRUNCATE drops whatever a file of this name held, so the package has the given parts and
    // no others.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : parts) {
        // The final 0 leaves the bytes in the caller's hands, and libzip reads them only at
        // zip_close. They must live until then: name and data are references into parts, which
        // outlives the loop, whereas a copy made in the loop would be gone.
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // The package is written to disk here, so this result tells whether the file exists as
    // intended.
    ASSERT_EQ(zip_close(zip), 0);
}

// Returns the message of the ExcelError that opening the file raises. If the file opens after all,
// the test is marked as failed and the text is empty, so a search for a reason in it fails as
// well. Exceptions of other types pass through to the test.
std::string expectReadError(const std::string& path)
{
    try {
        Workbook::open(path);
    } catch (const ExcelError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error for " << path;
    return {};
}

} // namespace

TEST(WorkbookFile, WhatIsSavedIsReadBackAndSurvivesASecondSave)
{
    TempFolder folder;
    auto book = sampleBook();
    book->saveAs(folder.file("result.xls"));
    // A save under a new name also makes that path the workbook's own and clears the dirty mark.
    EXPECT_FALSE(book->isDirty());
    EXPECT_EQ(book->fullName(), folder.file("result.xls"));
    EXPECT_EQ(book->name(), "result.xls");

    auto reread = Workbook::open(folder.file("result.xls"));
    expectSameContent(*book, *reread);
    EXPECT_FALSE(reread->isDirty());

    // The second save starts from what was read, not from what sampleBook built, so anything the
    // reader dropped would be missing here. The comparison is still with the first book.
    reread->saveAs(folder.file("again.xls"));
    expectSameContent(*book, *Workbook::open(folder.file("again.xls")));
    EXPECT_EQ(folder.entryCount(), 2u); // no temporary file left behind
}

TEST(WorkbookFile, ChartsAndExactTextsSurviveASaveByAnotherProgram)
{
    if (!hasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TempFolder folder;
    auto book = sampleBook();
    // The name ends in .xls although the content is a zip package. openpyxl refuses that ending
    // when given a path, so the script hands it an open file instead.
    book->saveAs(folder.file("ours.xls"));
    // Another spreadsheet program opens the file, changes a cell and saves it.
    ASSERT_TRUE(runPython(folder,
                          "book = openpyxl.load_workbook(open(sys.argv[1], 'rb'))\n"
                          "book['VQLT_DATA']['B1'] = 'their edit'\n"
                          "book.save(sys.argv[2])\n",
                          "'" + folder.file("ours.xls") + "' '" + folder.file("theirs.xlsx") + "'"));
    auto theirs = Workbook::open(folder.file("theirs.xlsx"));
    // Takes back the other program's edit. B1 was empty in the sample, and the cell counts agree
    // again only if an emptied cell is no longer counted.
    theirs->findSheet("VQLT_DATA")->setText(1, 2, "");
    expectSameContent(*book, *theirs);
}

TEST(WorkbookFile, ColumnWidthsAreTheFilesOwnAsAnotherProgramReadsThem)
{
    if (!hasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TempFolder folder;
    sampleBook()->saveAs(folder.file("ours.xls"));
    // The width attribute counts the cell padding in: 24 characters of 7 pixels and 5 pixels
    // of padding are 173 pixels, which the attribute gives as 173 / 7.
    ASSERT_TRUE(runPython(folder,
                          "sheet = openpyxl.load_workbook(open(sys.argv[1], 'rb'))['VQLT_DATA']\n"
                          "for d in sorted(sheet.column_dimensions.values(), key=lambda d: d.min):\n"
                          "    if d.customWidth:\n"
                          "        print(d.min, d.max, round(d.width * 7))\n",
                          "'" + folder.file("ours.xls") + "' > '" + folder.file("widths.txt") + "'"));
    // Each line gives first column, last column and pixels. Columns 4 to 6 come as one entry of 14
    // * 7 + 5 = 103. For the width 0.5 the 6 pixels are 0.5 * (7 + 5): below one character the
    // padding shrinks along with the width, where the usual sum would give 8.5.
    EXPECT_EQ(readFile(folder.file("widths.txt")), "2 2 173\n4 6 103\n8 8 6\n");
}

TEST(WorkbookFile, FilesOfOtherProgramsAreRead)
{
    TempFolder folder;
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The package differs from the usual layout wherever the format allows it. The workbook part
    // has an uncommon name and is found through _rels/.rels; its elements and relationship ids
    // carry prefixes; one sheet target is relative to xl/ and the other starts at the package
    // root; styles and shared strings have names of their own.
    writeZip(folder.file("other.xlsx"),
             {{"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"r1\" Type=\"" + rns + "/officeDocument\" Target=\"xl/book.xml\"/>"
                              "</Relationships>"},
              {"xl/book.xml", "<x:workbook xmlns:x=\"" + ns + "\" xmlns:rel=\"" + rns + "\">"
                              "<x:bookViews><x:workbookView activeTab=\"1\"/></x:bookViews><x:sheets>"
                              "<x:sheet name=\"First\" sheetId=\"1\" rel:id=\"s1\"/>"
                              "<x:sheet name=\"Second\" sheetId=\"2\" rel:id=\"s2\"/></x:sheets></x:workbook>"},
              {"xl/_rels/book.xml.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"s1\" Type=\"" + rns + "/worksheet\" Target=\"sheets/one.xml\"/>"
               "<Relationship Id=\"s2\" Type=\"" + rns + "/worksheet\" Target=\"/xl/sheets/two.xml\"/>"
               "<Relationship Id=\"st\" Type=\"" + rns + "/styles\" Target=\"look.xml\"/>"
               "<Relationship Id=\"ss\" Type=\"" + rns + "/sharedStrings\" Target=\"words.xml\"/></Relationships>"},
              {"xl/words.xml", "<sst xmlns=\"" + ns + "\"><si><t>plain</t></si>"
                               "<si><r><t>入力</t></r><r><t>パワー名</t></r><rPh sb=\"0\" eb=\"2\"><t>ﾆｭｳﾘｮｸ</t></rPh></si>"
                               "<si><t>tab_x0009_here</t></si></sst>"},
              {"xl/look.xml", "<styleSheet xmlns=\"" + ns + "\"><fills><fill><patternFill patternType=\"none\"/></fill>"
                              "<fill><patternFill patternType=\"gray125\"/></fill>"
                              "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"9\"/></patternFill></fill>"
                              "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF99\"/></patternFill></fill>"
                              "</fills><cellXfs><xf fillId=\"0\"/><xf fillId=\"2\"/><xf fillId=\"3\"/></cellXfs></styleSheet>"},
              {"xl/sheets/one.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData>"
                                    "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c t=\"s\" s=\"1\"><v>0</v></c>"
                                    "<c r=\"E2\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"
                                    "<row><c><v>1.0E2</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c>"
                                    "<c t=\"str\"><f>A1</f><v>formula text</v></c><c s=\"2\"/><c t=\"s\"><v>2</v></c>"
                                    "<c t=\"s\"><v>99</v></c></row></sheetData></worksheet>"},
              {"xl/sheets/two.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData/></worksheet>"}});
    auto book = Workbook::open(folder.file("other.xlsx"));
    ASSERT_EQ(book->sheetCount(), 2);
    // Cells and rows without a reference follow the one before. After B2 comes C2, then E2 by its
    // own reference; the row without a number is row 3, and its seven cells are A3 to G3.
    const Sheet& one = *book->sheetAt(0);
    EXPECT_EQ(one.text(2, 2), "入力パワー名"); // runs joined, phonetic run left out
    EXPECT_EQ(one.text(2, 3), "plain");
    // The cell's s="1" is the second xf, counted from 0, and its fillId 2 is the third fill.
    EXPECT_EQ(one.colorIndex(2, 3), 2); // indexed colour 9 is palette index 2
    EXPECT_EQ(one.text(2, 5), "inline");
    // The file says 1.0E2; a number is given in its plain form, not as it was spelled.
    EXPECT_EQ(one.text(3, 1), "100");
    EXPECT_EQ(one.text(3, 2), "TRUE");
    EXPECT_EQ(one.text(3, 3), "#N/A");
    EXPECT_EQ(one.text(3, 4), "formula text");
    // s="2" leads to fillId 3, the colour FFFFFF99, whose first two digits are the alpha value and
    // do not count. The cell has no value, yet keeps its colour.
    EXPECT_EQ(one.colorIndex(3, 5), 36); // FFFF99
    // The file spells the tab as _x0009_, the escape for character 9, which has to be undone on
    // reading.
    EXPECT_EQ(one.text(3, 6), "tab\there");
    EXPECT_EQ(one.text(3, 7), ""); // a shared string index outside the table
    // activeTab="1" counts from 0, so it means the second sheet.
    EXPECT_EQ(book->activeSheet()->name(), "Second");
}

TEST(WorkbookFile, UnreadableFilesRaiseAnErrorNamingTheFileAndTheReason)
{
    TempFolder folder;
    vqtest::writeTextFile(folder.file("text.xls"), "not a workbook");
    writeZip(folder.file("empty.xls"), {{"readme.txt", "hello"}});
    // There is no _rels/.rels here. Complaining about the XML takes finding the workbook part
    // under its usual name first, unlike in empty.xls, which has no such part.
    writeZip(folder.file("broken.xls"), {{"xl/workbook.xml", "<workbook><sheets>"}});
    struct Case {
        std::string file;
        const char* reason;
    } cases[] = {
        {"missing.xls", "does not exist"},
        {"text.xls", "not a workbook file"},
        {"empty.xls", "no workbook part"},
        {"broken.xls", "not well-formed"},
    };
    for (const Case& c : cases) {
        std::string message = expectReadError(folder.file(c.file));
        // The message must hold the full path, not just the file name.
        EXPECT_NE(message.find(folder.file(c.file)), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST(WorkbookFile, ZipBombsHugeCountsAndDeepNestingAreRefusedOrReadWithoutExhaustingMemory) {
    TempFolder folder;
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Builds the workbook part and its relationships for any number of sheets. The relationships
    // all point to the one part sheet.xml, so 1001 sheets cost a single sheet part, which the
    // caller adds.
    auto book = [&](int sheets) {
        std::string xml = "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rns + "\"><sheets>";
        std::string rels =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (int i = 1; i <= sheets; ++i) {
            xml += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) +
                   "\" r:id=\"s" + std::to_string(i) + "\"/>";
            rels += "<Relationship Id=\"s" + std::to_string(i) + "\" Type=\"" + rns +
                    "/worksheet\" Target=\"sheet.xml\"/>";
        }
        return std::vector<std::pair<std::string, std::string>>{
            {"xl/workbook.xml", xml + "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", rels + "</Relationships>"}};
    };
    // A sheet part that inflates to more than a part may hold: a file of blanks compresses a thousandfold.
    auto bomb = book(1);
    bomb.push_back({"xl/sheet.xml", std::string(65 * 1024 * 1024, ' ')});
    writeZip(folder.file("bomb.xlsx"), bomb);
    // Shows that the file itself is small: 65 MiB of blanks take less than 1 MiB on disk, so its
    // size gives no hint of what it unpacks to.
    EXPECT_LT(std::filesystem::file_size(folder.file("bomb.xlsx")), 1024u * 1024u);
    EXPECT_NE(expectReadError(folder.file("bomb.xlsx")).find("the part xl/sheet.xml is too large"),
              std::string::npos);

    // More sheets than any project workbook holds.
    auto many = book(1001);
    many.push_back({"xl/sheet.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData/></worksheet>"});
    writeZip(folder.file("many.xlsx"), many);
    EXPECT_NE(expectReadError(folder.file("many.xlsx")).find("more than 1000 sheets"), std::string::npos);

    // Elements nested a million deep inside a cell: read without recursion, the cell's value found.
    std::string deep = "<worksheet xmlns=\"" + ns + "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v>";
    for (int i = 0; i < 1000000; ++i)
        deep += "<x>";
    for (int i = 0; i < 1000000; ++i)
        deep += "</x>";
    auto nested = book(1);
    nested.push_back({"xl/sheet.xml", deep + "</c></row></sheetData></worksheet>"});
    writeZip(folder.file("deep.xlsx"), nested);
    EXPECT_EQ(Workbook::open(folder.file("deep.xlsx"))->sheetAt(0)->text(1, 1), "7");
}

TEST(WorkbookFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder folder;
    std::string path = folder.file("result.xls");
    auto book = sampleBook();
    book->saveAs(path);
    // The exact bytes are kept, so that even a rewrite with equal content but other bytes would
    // show.
    std::string before = readFile(path);

    // A text longer than a file may hold fails the writer half-way.
    book->sheetAt(0)->putCell(1, 1, Cell{std::string(40000, 'x'), 0, "", "", false});
    EXPECT_THROW(book->save(), ExcelError);
    EXPECT_EQ(readFile(path), before);
    // After a failed save the changes still count as unsaved, so a later save can write them.
    EXPECT_TRUE(book->isDirty());
    EXPECT_EQ(folder.entryCount(), 1u);

    // A folder with something in it stands where the file should go, so it can be neither replaced
    // by a file nor removed as an empty folder.
    std::filesystem::create_directory(folder.file("folder.xls"));
    std::filesystem::create_directory(folder.file("folder.xls/inside"));
    EXPECT_THROW(sampleBook()->saveAs(folder.file("folder.xls")), ExcelError);
    EXPECT_THROW(sampleBook()->saveAs(folder.file("no/such/folder.xls")), ExcelError);
    // The old result.xls and folder.xls, and nothing left over from the two failed saves.
    EXPECT_EQ(folder.entryCount(), 2u);
}

TEST(WorkbookFile, ASaveOnAFullDiskNamesTheFileAndLeavesTheOldOne) {
    TempFolder folder;
    std::string path = folder.file("result.xls");
    auto book = sampleBook();
    book->saveAs(path);
    std::string before = readFile(path);
    book->sheetAt(0)->setText(2, 1, "changed");
    // The disk fills up at the start, in the first part, half-way (the package is some 9 KB).
    for (size_t n : {size_t(0), size_t(100), before.size() / 2}) {
        // The limit is set for the process, not for this workbook, and must be lifted with nullopt
        // below. Otherwise the final save of this test would fail too.
        vq::failWritesAfter(n);
        try {
            book->save();
            ADD_FAILURE() << "saved on a full disk, " << n;
        } catch (const ExcelError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The workbook cannot be saved to \"" + path + "\": No space left on device.");
        }
        vq::failWritesAfter(std::nullopt);
        // Compared inside EXPECT_TRUE, so a failure prints the short message and not two binary
        // packages.
        EXPECT_TRUE(readFile(path) == before) << "the old file changed, " << n;
        EXPECT_EQ(folder.entryCount(), 1u) << n;
        EXPECT_TRUE(book->isDirty());
    }
    // The same workbook object saves normally once there is room, with the edit made before the
    // failures.
    book->save();
    EXPECT_EQ(Workbook::open(path)->sheetAt(0)->text(2, 1), "changed");
}

TEST(WorkbookFile, SavingThroughALinkKeepsTheLink)
{
    TempFolder folder;
    sampleBook()->saveAs(folder.file("real.xls"));
    std::filesystem::create_symlink(folder.file("real.xls"), folder.file("link.xls"));
    auto book = Workbook::open(folder.file("link.xls"));
    book->sheetAt(0)->setText(1, 1, "changed");
    book->save();
    // A save that put a new file in place of link.xls would turn the link into a plain file and
    // leave real.xls with its old text. Both are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.xls")));
    EXPECT_EQ(Workbook::open(folder.file("real.xls"))->sheetAt(0)->text(1, 1), "changed");
}

TEST(WorkbookFile, AFileChangedOnDiskIsReadAgainUnlessSomethingIsUnsaved)
{
    TempFolder folder;
    std::string path = folder.file("result.xls");
    sampleBook()->saveAs(path);
    auto book = Workbook::open(path);
    // Held across the reload to show that callers may keep their sheet pointers.
    std::shared_ptr<Sheet> data = book->findSheet("VQLT_DATA");
    EXPECT_FALSE(book->reloadIfChangedOnDisk());

    // A second workbook object on the same path plays the other program.
    auto other = Workbook::open(path);
    other->findSheet("VQLT_DATA")->setText(1, 1, "typed elsewhere");
    other->insertSheet(2, "Added");
    other->save();
    EXPECT_TRUE(book->reloadIfChangedOnDisk());
    EXPECT_EQ(data->text(1, 1), "typed elsewhere"); // the same sheet object, new content
    EXPECT_EQ(data->workbook(), book.get());
    EXPECT_NE(book->findSheet("Added"), nullptr);
    EXPECT_FALSE(book->isDirty());

    // Now both sides have changes: the file has a newer A1, and this book has an unsaved A2. The
    // reload is declined and returns false, so the book keeps its own content, including the older
    // A1.
    other->findSheet("VQLT_DATA")->setText(1, 1, "second change");
    other->save();
    data->setText(2, 1, "unsaved here");
    EXPECT_FALSE(book->reloadIfChangedOnDisk());
    EXPECT_EQ(data->text(1, 1), "typed elsewhere");

    // This overwrites the other side's second change and leaves the book in step with the file, so
    // the garbage written next is the only difference.
    book->save();
    vqtest::writeTextFile(path, "garbage");
    EXPECT_THROW(book->reloadIfChangedOnDisk(), ExcelError);
    EXPECT_EQ(data->text(2, 1), "unsaved here"); // nothing lost
    EXPECT_FALSE(book->reloadIfChangedOnDisk()); // said once; a save puts the content back
    // The book had just been saved, so it is the failed reload that makes it dirty again: what it
    // holds is no longer what the file holds.
    EXPECT_TRUE(book->isDirty());
}

namespace {

// Runs python3 with the fixture script of another program's workbook; its output, or nullopt when it failed.
std::optional<std::string> otherProgram(const std::string& arguments) {
    // VQ_SOURCE_DIR must be a string literal, because it is joined with its neighbours at compile
    // time.
    std::string command =
        "/usr/bin/python3 '" VQ_SOURCE_DIR "/tests/companions/excel/other_program_workbook.py' " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[512];
    // fread returns 0 at the end of the output, which ends the loop. The last piece is usually
    // shorter than the buffer, so the count is passed to append.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // pclose gives the script's exit status. A script that ran and printed nothing yields an empty
    // text, which is not the same as nullopt for one that failed.
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

} // namespace

TEST(WorkbookFile, AWorkbookSavedByAnotherProgramIsReadWholeAndSavedAgainUnchanged) {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TempFolder folder;
    std::string theirs = folder.file("theirs.xlsx"), ours = folder.file("ours.xlsx");
    // With one path the script writes the workbook; with two, further down, it prints the
    // differences between them.
    ASSERT_TRUE(otherProgram("'" + theirs + "'"));

    auto book = Workbook::open(theirs);
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(book->sheetAt(0)->name(), "Notes"); // inserted before the input sheet
    EXPECT_EQ(book->activeSheet()->name(), "VQLT_INPUT");
    const Sheet& input = *book->findSheet("VQLT_INPUT");
    // Numbers read as the number whatever their format shows (a percentage, fixed decimals, a date, a
    // time), as a spreadsheet's Range Value gives them; the format is kept for the next save.
    struct Case {
        const char* cell;
        std::string text;
        std::string numberFormat;
    } cases[] = {
        {"A1", "0.5", "0%"},
        {"A2", "1.5", "0.00"},
        {"A3", "45322", "yyyy-mm-dd"},
        {"A4", "45322.57326388889", "yyyy-mm-dd h:mm:ss"},
        {"A5", "0.2951388888888889", "h:mm:ss"},
        {"A6", "1234.5", "#,##0.0"},
        {"A7", "1e-20", ""}, // written as 9.999999999999999e-21, the same double
        {"B1", "   ", ""},
        {"B2", "  lead and trail  ", ""},
        {"B3", "two\nlines", ""},
        {"B4", "rich  bold end", ""},
        {"B5", "100", ""},
        {"C1", "TRUE", ""},
        {"C2", "FALSE", ""},
        {"C3", "", ""},
        {"C4", "6", ""},
    };
    // Dates and times are days and fractions of a day: 0.2951388888888889 is 425 of 1440 minutes,
    // or 7:05:00. The text keeps that number, and only numberFormat tells that it is a time.
    for (const Case& c : cases) {
        auto at = parseCellName(c.cell);
        ASSERT_TRUE(at) << c.cell;
        const Cell* cell = input.cell(at->row1, at->col1);
        // A missing cell and an empty text are different things. C3 has no text, only a formula,
        // and must still exist as a cell.
        ASSERT_NE(cell, nullptr) << c.cell;
        EXPECT_EQ(cell->text, c.text) << c.cell;
        EXPECT_EQ(cell->numberFormat, c.numberFormat) << c.cell;
    }
    // The text "100" alone would look the same for a number, so this flag is what keeps the two
    // apart on the next save.
    EXPECT_TRUE(input.cell(5, 2)->storedAsText); // B5: a number typed as a text stays a text
    EXPECT_EQ(input.cell(3, 3)->formula, "1+2"); // without a cached value
    EXPECT_EQ(input.cell(4, 3)->formula, "2*3");
    EXPECT_EQ(input.colorIndex(1, 4), paletteIndexOf(0x4472C4)); // theme colour accent 1
    EXPECT_EQ(input.colorIndex(2, 4), 3);                        // indexed colour 10
    EXPECT_EQ(input.colorIndex(3, 4), paletteIndexOf(0xFFFF00));
    EXPECT_EQ(book->findSheet("Notes")->text(1, 1), "read me first");

    // Saved by us, the other program finds what it wrote, but for the theme colour, which is now the
    // palette colour it was shown as.
    book->saveAs(ours);
    std::optional<std::string> differences = otherProgram("'" + theirs + "' '" + ours + "'");
    ASSERT_TRUE(differences);
    EXPECT_EQ(*differences, "") << "cells that changed on a save";
    auto again = Workbook::open(ours);
    // The walk goes over the cells read back and looks each one up in the first reading, which
    // saveAs left in place. The count after it shows whether a cell was lost on the way.
    again->findSheet("VQLT_INPUT")->forEachCell([&](int row, int col, const Cell& cell) {
        const Cell& before = *input.cell(row, col);
        EXPECT_EQ(std::tie(cell.text, cell.colorIndex, cell.numberFormat, cell.formula, cell.storedAsText),
                  std::tie(before.text, before.colorIndex, before.numberFormat, before.formula,
                           before.storedAsText))
            << cellName(row, col);
    });
    EXPECT_EQ(again->findSheet("VQLT_INPUT")->cellCount(), input.cellCount());
}
