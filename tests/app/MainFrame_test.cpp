// The main frame's bars as the engineer sees them: the tool bar's images and
// tool tips, the prompt in the status bar while the pointer is on a button,
// and the key indicators of the status bar.
#include "app/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "platform/ui/GdiObjects.h"
#include "tests/app/AppFixture.h"

namespace {

using vq::test::AppFixture;

class MainFrameBarsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_NE(openThroughCommandLine(projectFile("project.vqlt", 0, {{"65100", "ﾌﾛｱ ｶｰﾍﾟｯﾄ", 1}})),
                  nullptr);
        vq::test::settle();
        bar = dynamic_cast<QToolBar*>(frame()->m_wndToolBar.widget());
        ASSERT_NE(bar, nullptr);
    }
    QToolButton* button(int index) const {
        return qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions()[index]));
    }
    // The text the engineer sees in a pane of the status bar.
    std::string shownInPane(int pane) const {
        auto* label = frame()->m_wndStatusBar.widget()->findChild<QLabel*>(QString("pane%1").arg(pane));
        return label && label->isVisible() ? label->text().toStdString() : std::string();
    }
    // A lock key pressed and released on the frame's window, as the keyboard sends it.
    void pressLockKey(Qt::Key key) {
        QTest::sendKeyEvent(QTest::Click, frame()->widget()->windowHandle(), key, QString(), Qt::NoModifier);
        vq::test::settle();
    }

    QToolBar* bar = nullptr;
};

struct ButtonCase {
    int index, image; // the button's place on the bar (3 is the separator) and its image in the bitmap
    UINT id;
    const char *tip, *prompt;
};
const ButtonCase kButtons[] = {
    {0, 0, ID_FILE_NEW, "新規作成", "新しいプロジェクトを作成します"},
    {1, 1, ID_FILE_OPEN, "開く", "既存のプロジェクト ファイルを開きます"},
    {2, 2, ID_FILE_SAVE, "上書き保存", "開いているプロジェクトを上書き保存します"},
    {4, 3, ID_APP_ABOUT, "バージョン情報", "プログラムのバージョン情報を表示します"},
};

TEST_F(MainFrameBarsTest, EveryButtonDrawsItsImageAndShowsItsTipAndPrompt) {
    const QImage strip = vq::loadBitmapImage(nullptr, IDR_MAINFRAME);
    ASSERT_EQ(strip.width(), 4 * 16);
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.tip);
        QToolButton* b = button(c.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(frame()->m_wndToolBar.GetItemID(c.index), c.id);
        const QImage drawn = b->grab().toImage();
        for (int image = 0; image < 4; ++image)
            EXPECT_EQ(vq::test::containsImage(drawn, strip.copy(image * 16, 0, 16, 15)), image == c.image)
                << image;
        // Resting on the button shows the tip beside it and the prompt in the message pane.
        QTest::mouseMove(b);
        QPoint centre = b->rect().center();
        QHelpEvent help(QEvent::ToolTip, centre, b->mapToGlobal(centre));
        QCoreApplication::sendEvent(b, &help);
        EXPECT_EQ(QToolTip::text().toStdString(), c.tip);
        auto* status = static_cast<QStatusBar*>(frame()->m_wndStatusBar.widget());
        EXPECT_EQ(status->currentMessage().toStdString(), c.prompt);
    }
    // Off the bar, the message pane shows the idle prompt again.
    QTest::mouseMove(frame()->GetActiveView()->widget());
    QToolTip::hideText();
    vq::test::settle();
    EXPECT_EQ(static_cast<QStatusBar*>(frame()->m_wndStatusBar.widget())->currentMessage().toStdString(), "");
    EXPECT_EQ(shownInPane(0), "レディ");
}

TEST_F(MainFrameBarsTest, KeyIndicatorsShowTheirTextsWhileTheirKeysAreOn) {
    const auto& cases = vq::test::kLockIndicators;
    for (const vq::test::LockIndicator& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shownInPane(c.pane), "");
        pressLockKey(c.key);
        for (const vq::test::LockIndicator& other : cases)
            EXPECT_EQ(shownInPane(other.pane), &other == &c ? c.text : "") << other.text;
        pressLockKey(c.key);
        EXPECT_EQ(shownInPane(c.pane), "");
    }
    EXPECT_EQ(shownInPane(0), "レディ");
}

// For a person to look at: the frame with Caps Lock and Num Lock on and the pointer resting on Open.
TEST_F(MainFrameBarsTest, Screenshot) {
    pressLockKey(Qt::Key_CapsLock);
    pressLockKey(Qt::Key_NumLock);
    QToolButton* open = button(1);
    QTest::mouseMove(open);
    QPoint centre = open->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, open->mapToGlobal(centre));
    QCoreApplication::sendEvent(open, &help);
    vq::test::settle();
    QWidget* window = frame()->widget();
    QImage shot = window->grab().toImage();
    // The tip is a window of its own: paint it where it stands over the frame.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) {
            QPainter p(&shot);
            p.drawImage(w->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), w->grab().toImage());
        }
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    EXPECT_TRUE(
        shot.save(QString::fromStdString(vq::test::screenshotDir() + "/vqlt2_main_frame_toolbar.png")));
    QToolTip::hideText();
    pressLockKey(Qt::Key_CapsLock);
    pressLockKey(Qt::Key_NumLock);
}

} // namespace
