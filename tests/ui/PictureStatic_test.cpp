// A picture static of a dialog template (SS_BITMAP, "#id") shows its bitmap
// resource drawn into the control's rectangle with the picture's aspect ratio.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "platform/mfc/Resource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Widgets.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kDialog = 201, kBitmap = 301, kPicture = 1001, kMissing = 1002;

// A 100 x 200 picture: red above, blue below.
QByteArray pictureBytes() {
    QImage image(100, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PictureStaticTest : public ::testing::Test {
protected:
    PictureStaticTest() {
        using namespace vq::dlg;
        vq::ResourceTable t{"picture test", {}};
        vq::DialogTemplate d = dialog("Picture", 0, 0, 200, 200);
        // 150 x 150 dialog units are 225 x 225 pixels; the picture is twice as high as wide.
        d.items = {picture(kBitmap, kPicture, 2, 2, 150, 150), picture(999, kMissing, 160, 2, 30, 30)};
        t.dialogs[kDialog] = d;
        t.bitmaps[kBitmap] = {reinterpret_cast<const unsigned char*>(m_bytes.constData()),
                              static_cast<size_t>(m_bytes.size())};
        m_resources = std::make_unique<vq::ScopedResources>(vq::ResourceOwner::Host, std::move(t));
    }
    void TearDown() override {
        m_dialog.DestroyWindow();
        vq::test::settle();
    }
    QByteArray m_bytes = pictureBytes();
    std::unique_ptr<vq::ScopedResources> m_resources;
    vq::test::Driver m_driver;
    CDialog m_dialog{kDialog};
};

TEST_F(PictureStaticTest, TheBitmapIsScaledIntoTheControlKeepingItsShape) {
    ASSERT_TRUE(m_dialog.Create(kDialog));
    m_dialog.ShowWindow(SW_SHOW);
    auto* label = dynamic_cast<vq::StaticWidget*>(m_dialog.GetDlgItem(kPicture)->widget());
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->bitmap.isNull());
    EXPECT_EQ(label->bitmap.size(), QSize(100, 200));
    EXPECT_EQ(label->QLabel::text().toStdString(), "") << "the template's \"#301\" is no caption";
    const QPixmap shown = label->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(112, 225)) << "fits the 225-pixel height, half as wide";
    const QImage image = shown.toImage();
    EXPECT_EQ(QColor(image.pixel(56, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(56, 200)), QColor(Qt::blue));

    // An id that no table holds leaves the control empty.
    auto* missing = dynamic_cast<vq::StaticWidget*>(m_dialog.GetDlgItem(kMissing)->widget());
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->pixmap().isNull());
    EXPECT_EQ(missing->QLabel::text().toStdString(), "");
}

} // namespace
