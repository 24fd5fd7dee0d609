#pragma once
// The Qt widgets behind the window classes (internal). Each keeps what a
// Win32 control keeps in its window (check state, items, item data, range),
// so that a control object attached later (DDX_Control) finds it there, and
// sends the notifications a Win32 control sends: user input notifies, and so
// do the programmatic changes that Win32 notifies for.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <vector>

#include "platform/ui/WindowHost.h"

namespace vq {

// Plain windows: dialogs, views, frames' clients and windows of registered classes.
class WindowWidget : public HostedWidget<QWidget> {
public:
    WindowWidget(bool topLevel, QWidget* parent);
    void setText(const std::string& text) override;
};

// Push buttons, owner-drawn or drawn by Qt. An owner-drawn button keeps what
// its owner drew, so that a change of focus or of the pushed state is drawn
// as Win32 does it (ODA_FOCUS, ODA_SELECT) over the earlier drawing.
class PushButtonWidget : public HostedWidget<QPushButton> {
public:
    PushButtonWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;
    void invalidate() override;
    void styleChanged(DWORD oldStyle) override;
    bool isOwnerDraw() const { return (winStyle & 0x0F) == 0x0B; }
    // The owner-draw state bits the button has now.
    UINT currentItemState() const;
    const QImage& ownerDrawing() const { return m_drawing; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void drawItem(UINT action, UINT state);

    QImage m_drawing;
    bool m_drawingValid = false;
    UINT m_drawnState = 0;
};

class CheckBoxWidget : public HostedWidget<QCheckBox> {
public:
    CheckBoxWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;

protected:
    void nextCheckState() override;
};

class RadioButtonWidget : public HostedWidget<QRadioButton> {
public:
    RadioButtonWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;
};

class GroupBoxWidget : public HostedWidget<QGroupBox> {
public:
    explicit GroupBoxWidget(QWidget* parent);
    void setText(const std::string& text) override;
};

// Static text, icons and frames.
class StaticWidget : public HostedWidget<QLabel> {
public:
    StaticWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;
    void setIcon(HICON icon);
    // A picture (SS_BITMAP) drawn scaled into the control, keeping its aspect ratio.
    void setBitmap(const QImage& image);
    void styleChanged(DWORD oldStyle) override;
    QImage bitmap;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showBitmap();
};

class LineEditWidget : public HostedWidget<QLineEdit> {
public:
    LineEditWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;
    std::string text() const override;
    void styleChanged(DWORD oldStyle) override;
    void focusChanged(bool gained) override;
};

class TextEditWidget : public HostedWidget<QPlainTextEdit> {
public:
    TextEditWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;
    std::string text() const override;
    void styleChanged(DWORD oldStyle) override;
};

class ComboBoxWidget : public HostedWidget<QComboBox> {
public:
    ComboBoxWidget(QWidget* parent, DWORD style);
    void setText(const std::string& text) override;
    std::string text() const override;
    void focusChanged(bool gained) override;
    bool sorted() const { return (winStyle & 0x0100) != 0; }
    // Chooses an entry as a person does: the selection notifications follow.
    void choose(int index);
};

class ListBoxWidget : public HostedWidget<QListWidget> {
public:
    ListBoxWidget(QWidget* parent, DWORD style, bool checkList);
    bool checkList() const { return m_checkList; }
    bool sorted() const { return (winStyle & 0x0002) != 0; }
    bool programmatic = false; // set while the control object changes items or checks

private:
    bool m_checkList;
};

// The report list view: rows with sub-items, check boxes and the states of
// its items, compared after every change so that each changed row sends one
// LVN_ITEMCHANGED, whether the change came from a person or from the program.
class ListViewWidget : public HostedWidget<QTreeWidget> {
public:
    ListViewWidget(QWidget* parent, DWORD style);
    void styleChanged(DWORD oldStyle) override;
    void focusChanged(bool gained) override;

    DWORD extendedStyle = 0;
    bool checkBoxes() const { return (extendedStyle & 0x0004) != 0; }
    // The Win32 state of a row from the widget: LVIS_SELECTED, LVIS_FOCUSED and the state image.
    UINT rowState(int row) const;
    // Sends LVN_ITEMCHANGED for every row whose state differs from what was last notified.
    void notifyChanges();
    void notifyItemChanged(int row, UINT oldState, UINT newState, UINT changed);
    void rowInserted(int row);
    void rowRemoved(int row);
    void clearRows();

private:
    std::vector<UINT> m_notified; // per row, the state last notified
    bool m_notifying = false;
};

// The 32-bit progress bar: it keeps its own range and position and shows them
// on a Qt bar of fixed resolution (a range of zero width shows an empty bar).
class ProgressWidget : public HostedWidget<QProgressBar> {
public:
    ProgressWidget(QWidget* parent, DWORD style);
    int low = 0, high = 100, pos = 0, step = 10;
    // Shows the position on the bar.
    void display();
};

} // namespace vq
