#include "app/SXButton.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include "platform/mfc/Resource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kDialog = 9100, kRedIcon = 9139;
constexpr UINT kWithCaption = 1001, kIconOnly = 1002, kTiny = 1003;

// A solid red icon: its pixels are easy to find in a drawing.
const QByteArray& redIconPng()
{
    static const QByteArray png = [] {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(QColor(255, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

vq::ResourceTable buttonResources()
{
    using namespace vq::dlg;
    vq::ResourceTable t{"sxbutton test", {}};
    vq::DialogTemplate d = dialog("Buttons", 0, 0, 200, 80, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    d.items = {ownerDrawButton("Open", kWithCaption, 5, 5, 50, 15), ownerDrawButton("", kIconOnly, 60, 5, 50, 15),
               ownerDrawButton("", kTiny, 120, 5, 14, 8), pushButton("Other", 1004, 5, 40, 50, 14)};
    t.dialogs[kDialog] = d;
    t.icons[kRedIcon] = {{reinterpret_cast<const unsigned char*>(redIconPng().constData()),
                          static_cast<size_t>(redIconPng().size())}};
    return t;
}

class ButtonDialog : public CDialog {
public:
    ButtonDialog() : CDialog(kDialog) {}
    CSXButton withCaption, iconOnly, tiny;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kWithCaption, withCaption);
        DDX_Control(pDX, kIconOnly, iconOnly);
        DDX_Control(pDX, kTiny, tiny);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        withCaption.SetIcon(kRedIcon, 16, 16);
        iconOnly.SetIcon(kRedIcon, 16, 16);
        // Sizes in pixels, as the checks below count them.
        withCaption.MoveWindow(8, 8, 75, 23);
        iconOnly.MoveWindow(90, 8, 75, 23);
        tiny.MoveWindow(170, 8, 20, 10);
        return TRUE;
    }
};

QImage grab(CWnd& w) { return w.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

COLORREF at(const QImage& img, int x, int y) { return vq::fromQColor(QColor(img.pixel(x, y))); }

// The bounding box of the pure red pixels (the icon); empty when there are none.
QRect redBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The bounding box of dark pixels (the caption) right of the icon.
QRect textBox(const QImage& img, int fromX)
{
    QRect box;
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = fromX; x < img.width() - 2; ++x)
            if (qGray(img.pixel(x, y)) < 90)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
const COLORREF kInverted = kFace ^ 0x00FFFFFF;

class SXButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(kDialog));
        // The first button took the focus when the dialog opened; the checks start without it.
        dlg.GetDlgItem(1004)->SetFocus();
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        vq::test::settle();
    }
    vq::ScopedResources resources{vq::ResourceOwner::Host, buttonResources()};
    vq::test::Driver driver;
    ButtonDialog dlg;
};

TEST_F(SXButtonTest, RaisedFrameIconAtTheMarginAndCaptionCentredRightOfIt)
{
    QImage img = grab(dlg.withCaption);
    ASSERT_EQ(img.size(), QSize(75, 23));
    // Raised frame: highlight above and left, dark shadow below and right, shadow inside that.
    EXPECT_EQ(at(img, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(img, 0, 21), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(img, 74, 22), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(at(img, 74, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(at(img, 73, 21), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(img, 2, 2), kFace);
    // Icon 4 pixels from the left, centred vertically ((23 - 16) / 2 = 3).
    EXPECT_EQ(redBox(img), QRect(4, 3, 16, 16));
    // The caption is centred in what is right of margin, icon and gap.
    QRect text = textBox(img, 4 + 16 + 8);
    ASSERT_FALSE(text.isEmpty());
    int space = 75 - (4 + 16 + 8);
    EXPECT_NEAR(text.center().x(), 4 + 16 + 8 + space / 2, 3);
}

TEST_F(SXButtonTest, WithoutCaptionTheIconIsCentred)
{
    QImage img = grab(dlg.iconOnly);
    EXPECT_EQ(redBox(img), QRect((75 - 16) >> 1, (23 - 16) >> 1, 16, 16));
}

TEST_F(SXButtonTest, PushedMovesIconAndTextOnePixelAndSinksTheFrame)
{
    QImage up = grab(dlg.withCaption);
    dlg.withCaption.SetState(TRUE);
    QImage down = grab(dlg.withCaption);
    dlg.withCaption.SetState(FALSE);
    EXPECT_EQ(at(down, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(down, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(at(down, 74, 22), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(redBox(down), redBox(up).translated(1, 1));
    EXPECT_EQ(textBox(down, 29), textBox(up, 28).translated(1, 1));
    // Released, it is drawn raised again.
    EXPECT_EQ(grab(dlg.withCaption), up);
}

TEST_F(SXButtonTest, FocusRectangleInsetAndItsRemovalWhenTheFocusGoes)
{
    struct Case {
        CSXButton* button;
        int inset;
    };
    const Case cases[] = {{&dlg.withCaption, 3}, {&dlg.tiny, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inset);
        QImage before = grab(*c.button);
        c.button->SetFocus();
        QImage focused = grab(*c.button);
        int i = c.inset;
        // A dotted frame: every other pixel of the inset rectangle inverted, on rows
        // i and h - 1 - i (checked where nothing else is drawn) and nowhere else.
        int w = focused.width(), h = focused.height();
        for (int y : {i, h - 1 - i})
            for (int x = std::max(i, w - 25); x <= w - 1 - i; ++x)
                EXPECT_EQ(at(focused, x, y), (x + y) % 2 == 0 ? kInverted : at(before, x, y)) << x << "," << y;
        EXPECT_EQ(at(focused, w - i, i), at(before, w - i, i));
        EXPECT_EQ(at(focused, w - 1 - i, i - 1), at(before, w - 1 - i, i - 1));
        dlg.GetDlgItem(1004)->SetFocus();
        QImage after = grab(*c.button);
        EXPECT_EQ(after, before);
    }
}

TEST_F(SXButtonTest, DisabledDrawsEmbossedIconAndTextWithoutFocus)
{
    dlg.withCaption.SetFocus();
    dlg.withCaption.EnableWindow(FALSE);
    QImage img = grab(dlg.withCaption);
    EXPECT_TRUE(redBox(img).isEmpty());
    // The icon's silhouette in the shadow colour where the icon was.
    EXPECT_EQ(at(img, 10, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(img, 20, 19), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(img, 3, 3), kFace);
    // The caption: grey and white, nothing black.
    EXPECT_TRUE(textBox(img, 28).isEmpty());
}

TEST_F(SXButtonTest, AnIconThatNoModuleHoldsIsRefused)
{
    EXPECT_FALSE(dlg.iconOnly.SetIcon(424242, 16, 16));
    EXPECT_EQ(dlg.withCaption.SetImageTextGap(-5), 8);
    EXPECT_EQ(dlg.withCaption.SetImageTextGap(8), -5);
}

} // namespace
