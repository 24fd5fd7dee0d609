/*
 * Builds in code the resource table that a Windows program would normally load from its resource
 * section. hostResources starts from the table of hostStringTable and adds strings, a menu,
 * accelerators, two form templates and images. The images are painted with QPainter and pass
 * through keep, which encodes them as PNG and holds the bytes that the table entries point to.
 * What a cursor or element picture looks like is worked out from its id, so the id ranges and the
 * drawing code have to change together.
 */
#include "tests/viewers/host/HostResources.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <map>
#include <vector>

#include "platform/controls/FlexGrid.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/QtApp.h"
#include "tests/datacore/HostStrings.h"

namespace vqhost {

namespace {

// PNG bytes of an image drawn here, kept for the program's lifetime.
vq::ImageData keep(const QImage& image) {
    // The returned ImageData is a bare pointer and a size, so the array behind it must outlive
    // every table that refers to it. Entries are only added: a second call of hostResources draws
    // the images again and keeps both sets.
    static std::vector<std::unique_ptr<QByteArray>> kept;
    auto bytes = std::make_unique<QByteArray>();
    QBuffer buffer(bytes.get());
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    kept.push_back(std::move(bytes));
    return {reinterpret_cast<const unsigned char*>(kept.back()->constData()),
            static_cast<size_t>(kept.back()->size())};
}

// The drag cursors: an arrow (move), an arrow with a plus (copy), a barred circle (no drop).
QImage cursorImage(UINT id) {
    // A new QImage has undefined pixels, so it is filled with transparency before anything is
    // painted on it.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The last id, 11303, is finished here and never reaches the arrow drawing below.
    if (id == kLastCursor) {
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 20, 20));
        p.drawLine(QPointF(9, 23), QPointF(23, 9));
        return image;
    }
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 22);
    arrow.lineTo(6, 17);
    arrow.lineTo(10, 26);
    arrow.lineTo(13, 25);
    arrow.lineTo(9, 16);
    arrow.lineTo(16, 16);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.setBrush(Qt::NoBrush);
    // Both arrow cursors get this box; only 11302 also gets the plus, whose lines cross at the
    // box's centre (21.5, 24.5). The half coordinates put the one-pixel pen exactly on a pixel row
    // or column, which keeps the antialiased edges sharp.
    p.drawRect(QRectF(16.5, 20.5, 10, 8));
    if (id == kFirstCursor + 1) {
        p.drawLine(QPointF(21.5, 22), QPointF(21.5, 27));
        p.drawLine(QPointF(19, 24.5), QPointF(24, 24.5));
    }
    return image;
}

// Element images: a coloured square with a letter per element kind.
QImage elementImage(UINT id) {
    static const QColor colours[] = {QColor(0x30, 0x60, 0xC0), QColor(0x20, 0x90, 0x40),
                                     QColor(0xC0, 0x70, 0x10), QColor(0x90, 0x30, 0x90),
                                     QColor(0x10, 0x90, 0x90), QColor(0xA0, 0x20, 0x20)};
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Ids count from kFirstElementImage: 89 gives index 2, the third colour, and the letter C
    // below. The subtraction is unsigned, so an id under 87 must not be passed.
    p.setBrush(colours[(id - kFirstElementImage) % 6]);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar('A' + (id - kFirstElementImage))));
    return image;
}

// The text after a tab in a caption is only shown. The keys themselves come from the accelerator
// table in hostResources, so a changed shortcut has to be changed in both places.
vq::MenuTemplate mainMenu() {
    using vq::MenuItem;
    vq::MenuTemplate m;
    m.items = {
        MenuItem{"&File",
                 0,
                 0,
                 {MenuItem{"Open &END sample", ID_SAMPLE_END, 0, {}}, MenuItem{"Open &RMV sample", ID_SAMPLE_RMV, 0, {}},
                  MenuItem{"Open &HSEA sample", ID_SAMPLE_HSEA, 0, {}},
                  MenuItem{"Open &swept-axis sample", ID_SAMPLE_SWAXIS, 0, {}},
                  MenuItem{"Open the element &tree", ID_ELEMENT_TREE, 0, {}},
                  MenuItem{"Open the dra&g tree", ID_DRAG_TREE, 0, {}}, MenuItem{},
                  MenuItem{"&Delete the sample's data", ID_DELETE_SAMPLE_DATA, 0, {}}, MenuItem{},
                  MenuItem{"&Print...\tCtrl+P", ID_FILE_PRINT, 0, {}},
                  MenuItem{"Print Pre&view", ID_FILE_PRINT_PREVIEW, 0, {}}, MenuItem{"&Close", ID_FILE_CLOSE, 0, {}},
                  MenuItem{}, MenuItem{"E&xit", ID_APP_EXIT, 0, {}}}},
        MenuItem{"&Edit", 0, 0, {MenuItem{"&Copy\tCtrl+C", ID_EDIT_COPY, 0, {}}}},
        MenuItem{"&Window",
                 0,
                 0,
                 {MenuItem{"&Cascade", ID_WINDOW_CASCADE, 0, {}}, MenuItem{"&Tile", ID_WINDOW_TILE_HORZ, 0, {}}}},
    };
    return m;
}

} // namespace

vq::ResourceTable hostResources() {
    using namespace vq::dlg;
    vq::ensureQtApplication(); // the images are drawn with Qt
    // Assigning below to an id that this table already holds replaces its entry.
    vq::ResourceTable t = vqtest::hostStringTable();
    t.moduleName = "viewer host";
    t.strings[kMainFrame] = "Viewer host";
    t.strings[AFX_IDS_APP_TITLE] = "Viewer host";
    // An MFC document string is split at newlines: the window title, empty here, then the document
    // name, then the name offered for a new file.
    t.strings[kEndDocument] = "\nEND\nEND";
    t.strings[kRmvDocument] = "\nRMV\nRMV";
    t.strings[kHseaDocument] = "\nHSEA\nHSEA";
    t.strings[kSwAxisDocument] = "\nSwAxis\nSwAxis";
    t.menus[kMainFrame] = mainMenu();
    // With FVIRTKEY the key is a virtual key code, which for letters equals the upper-case
    // character. A lower-case 'p' is 0x70, the code of F1.
    t.accelerators[kMainFrame] = {{FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
                                  {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)}};

    vq::DialogTemplate select = dialog("", 0, 0, 100, 150, WS_CHILD);
    select.items = {listBox(kSelectList, 0, 0, 100, 150, LBS_NOTIFY)};
    t.dialogs[kSelectForm] = select;
    vq::DialogTemplate grid = dialog("", 0, 0, 200, 150, WS_CHILD);
    // The id kGrid is also the one the message maps of the grid panes listen to for clicks.
    grid.items = {control("", kGrid, vq::kFlexGridClassId, WS_BORDER | WS_TABSTOP, 0, 0, 200, 150)};
    t.dialogs[kGridForm] = grid;

    for (UINT id = kFirstCursor; id <= kLastCursor; ++id)
        t.icons[id] = {keep(cursorImage(id))};
    for (UINT id = kFirstElementImage; id <= kLastElementImage; ++id) {
        // The picture is encoded once, and its bitmap and icon entries share the same bytes.
        vq::ImageData png = keep(elementImage(id));
        t.bitmaps[id] = png;
        t.icons[id] = {png};
    }
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    t.icons[kBlankImage] = {keep(blank)};
    t.strings[kTreeDocument] = "\nElements\nElements";
    t.strings[kDragDocument] = "\nDrag\nDrag";
    return t;
}

} // namespace vqhost
