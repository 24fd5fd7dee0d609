/*
 * Makes Qt widgets behave like Win32 controls. Constructors store the Win32 style bits in winStyle
 * and translate them into Qt properties, and styleChanged repeats that translation where a style
 * can change later. Qt signals are turned into Win32 notifications through notifyCommand, or
 * through notify where a structure goes along. Which signal is connected decides whether changes
 * made by code are reported as well as those of the user. Owner-drawn buttons and list views also
 * remember what was last drawn or reported, and work out the next message from the difference.
 */
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/Wnd.h"

namespace vq {

namespace {

// Works on its own copy of the palette, so a read-only edit gets the button-face background
// without changing the application's colours.
QPalette readOnlyPalette(QPalette p)
{
    p.setColor(QPalette::Base, toQColor(GetSysColor(COLOR_BTNFACE)));
    return p;
}

} // namespace

// --- Plain windows -----------------------------------------------------------

WindowWidget::WindowWidget(bool topLevel, QWidget* parent) : HostedWidget<QWidget>(topLevel, parent)
{
    erasesBackground = true;
    // Qt otherwise sends mouse moves only while a button is held, whereas Win32 windows get them
    // all the time.
    setMouseTracking(true);
    // Qt no longer clears the area before painting, so the window's own erase and paint must cover
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WindowWidget::setText(const std::string& text)
{
    WindowHost::setText(text);
    // Only a top-level window has a title bar; a child just keeps its text in the host.
    if (isWindow())
        setWindowTitle(QString::fromStdString(text));
}

// --- Push buttons --------------------------------------------------------------

PushButtonWidget::PushButtonWidget(QWidget* parent, DWORD s) : HostedWidget<QPushButton>(false, parent)
{
    winStyle = s;
    // Inside a QDialog, Qt would otherwise let the focused button become the default by itself.
    // Here the style alone decides.
    setAutoDefault(false);
    setDefault((s & 0x0F) == 0x01);
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QPushButton::clicked, [this] { notifyCommand(BN_CLICKED); });
    QObject::connect(this, &QPushButton::pressed, [this] { update(); });
    QObject::connect(this, &QPushButton::released, [this] { update(); });
}

void PushButtonWidget::setText(const std::string& text)
{
    WindowHost::setText(text);
    QPushButton::setText(displayText(text));
    invalidate();
}

void PushButtonWidget::invalidate()
{
    // Forces the next paint of an owner-drawn button to be a full drawing, even if its state is
    // unchanged.
    m_drawingValid = false;
    update();
}

void PushButtonWidget::styleChanged(DWORD)
{
    // winStyle must already hold the new style; the parameter is ignored.
    setDefault((winStyle & 0x0F) == 0x01);
    invalidate();
}

UINT PushButtonWidget::currentItemState() const
{
    UINT s = 0;
    if (isDown())
        s |= ODS_SELECTED;
    // Asks the window for its focus widget instead of using hasFocus, so the button keeps its
    // focus state while the window is inactive.
    if (window()->focusWidget() == this)
        s |= ODS_FOCUS;
    if (!isEnabled())
        s |= ODS_DISABLED;
    if (isDefault())
        s |= ODS_DEFAULT;
    return s;
}

// What changed since the last drawing decides the action: a focus change
// alone is ODA_FOCUS, a press or release ODA_SELECT, anything else a full drawing.
void PushButtonWidget::paintEvent(QPaintEvent* e)
{
    if (!isOwnerDraw()) {
        QPushButton::paintEvent(e);
        return;
    }
    UINT state = currentItemState();
    if (!m_drawingValid || m_drawing.size() != size()) {
        drawItem(ODA_DRAWENTIRE, state);
    } else if (state != m_drawnState) {
        UINT changed = state ^ m_drawnState;
        // A change in the disabled or default state can alter the whole look, so the partial
        // actions aren't enough.
        if (changed & ~(ODS_FOCUS | ODS_SELECTED)) {
            drawItem(ODA_DRAWENTIRE, state);
        } else {
            // When both bits change, the focus step goes first and carries the old selected bit.
            // From 0 to focused and pressed, the owner gets ODA_FOCUS with ODS_FOCUS, then
            // ODA_SELECT with both bits.
            if (changed & ODS_FOCUS)
                drawItem(ODA_FOCUS, (m_drawnState & ~ODS_FOCUS) | (state & ODS_FOCUS));
            if (changed & ODS_SELECTED)
                drawItem(ODA_SELECT, state);
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, m_drawing);
}

void PushButtonWidget::drawItem(UINT action, UINT state)
{
    // Only a full drawing starts from a blank image. For focus and select actions the earlier
    // picture stays, because the owner may draw just the part that changed. The 1 by 1 minimum
    // keeps the image valid for the painter.
    if (action == ODA_DRAWENTIRE || m_drawing.size() != size()) {
        m_drawing = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_drawing.fill(toQColor(GetSysColor(COLOR_BTNFACE)));
    }
    QPainter painter(&m_drawing);
    CDC dc;
    dc.attachPainter(&painter, font());
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = ctrlId;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = hwnd();
    dis.hDC = dc.m_hDC;
    dis.rcItem = CRect(0, 0, width(), height());
    // Recorded before the owner is called, so an invalidate from inside its handler isn't
    // overwritten and leads to another full drawing.
    m_drawnState = state;
    m_drawingValid = true;
    // As on Win32, the parent draws the item; without a parent window object the button's own
    // object gets the message by reflection. The structure and its DC are valid only during this
    // call.
    WindowHost* parent = parentHost();
    if (parent && parent->wnd)
        callWindowProc(parent->wnd, WM_DRAWITEM, ctrlId, reinterpret_cast<LPARAM>(&dis));
    else if (wnd)
        wnd->OnChildNotify(WM_DRAWITEM, ctrlId, reinterpret_cast<LPARAM>(&dis), nullptr);
    dc.detachPainter();
}

// --- Check boxes, radio buttons, group boxes -------------------------------------

CheckBoxWidget::CheckBoxWidget(QWidget* parent, DWORD s) : HostedWidget<QCheckBox>(false, parent)
{
    winStyle = s;
    UINT type = s & 0x0F;
    setTristate(type == 0x05 || type == 0x06);
    // clicked isn't emitted when code sets the check state, so setting a check sends no
    // BN_CLICKED.
    QObject::connect(this, &QCheckBox::clicked, [this] { notifyCommand(BN_CLICKED); });
}

void CheckBoxWidget::setText(const std::string& text)
{
    WindowHost::setText(text);
    QCheckBox::setText(displayText(text));
}

// A manual check box (BS_CHECKBOX, BS_3STATE) only notifies; its owner sets the check.
void CheckBoxWidget::nextCheckState()
{
    // Qt calls this on a click before it emits clicked. For types 3 and 6 the owner therefore sees
    // the new state during BN_CLICKED; for the others it still sees the old one.
    UINT type = winStyle & 0x0F;
    if (type == 0x03 || type == 0x06)
        QCheckBox::nextCheckState();
}

RadioButtonWidget::RadioButtonWidget(QWidget* parent, DWORD s) : HostedWidget<QRadioButton>(false, parent)
{
    winStyle = s;
    // With auto-exclusion, Qt unchecks the other such radio buttons of the same parent. Other
    // types are left out of that.
    setAutoExclusive((s & 0x0F) == 0x09);
    QObject::connect(this, &QRadioButton::clicked, [this] { notifyCommand(BN_CLICKED); });
}

void RadioButtonWidget::setText(const std::string& text)
{
    WindowHost::setText(text);
    QRadioButton::setText(displayText(text));
}

// A group box only frames its neighbours: it takes no input and lies below them.
GroupBoxWidget::GroupBoxWidget(QWidget* parent) : HostedWidget<QGroupBox>(false, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GroupBoxWidget::setText(const std::string& text)
{
    WindowHost::setText(text);
    setTitle(withoutMnemonics(displayText(text)));
}

// --- Statics -----------------------------------------------------------------

StaticWidget::StaticWidget(QWidget* parent, DWORD s) : HostedWidget<QLabel>(false, parent)
{
    winStyle = s;
    styleChanged(0);
}

// Sets alignment, wrapping, frame and mouse handling afresh from winStyle, so nothing of the
// previous style remains. The low five bits give one static type, and the rest are flags tested
// separately.
void StaticWidget::styleChanged(DWORD)
{
    UINT type = winStyle & 0x1F;
    Qt::Alignment h = Qt::AlignLeft;
    if (type == SS_CENTER)
        h = Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        h = Qt::AlignRight;
    if (type == SS_ICON)
        h = Qt::AlignLeft;
    if (type == SS_BITMAP)
        h = Qt::AlignHCenter;
    setAlignment(h | ((winStyle & SS_CENTERIMAGE) || type == SS_ICON || type == SS_BITMAP ? Qt::AlignVCenter
                                                                                          : Qt::AlignTop));
    // Only these three types wrap; other text types stay on one line.
    setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    // Without this, QLabel would guess the format and could render text that looks like HTML as
    // markup.
    setTextFormat(Qt::PlainText);
    switch (type) {
    case SS_ETCHEDHORZ: setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
    case SS_ETCHEDFRAME: setFrameStyle(QFrame::Box | QFrame::Sunken); break;
    case SS_BLACKFRAME: setFrameStyle(QFrame::Box | QFrame::Plain); break;
    default: setFrameStyle((winStyle & SS_SUNKEN) ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame); break;
    }
    // Without SS_NOTIFY the static is invisible to the mouse, and clicks reach whatever lies
    // behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(winStyle & SS_NOTIFY));
}

void StaticWidget::setText(const std::string& text)
{
    WindowHost::setText(text);
    UINT type = winStyle & 0x1F;
    // The text is kept in the host but not shown, since QLabel's setText would replace the
    // picture.
    if (type == SS_ICON || type == SS_BITMAP)
        return;
    QString shown = displayText(text);
    QLabel::setText((winStyle & SS_NOPREFIX) ? shown : withoutMnemonics(shown));
}

void StaticWidget::setIcon(HICON icon)
{
    // Only the handle is stored, while the label shows its own pixmap made from the image. A null
    // handle empties the label.
    this->icon = icon;
    if (icon)
        setPixmap(QPixmap::fromImage(icon->image));
    else
        clear();
}

void StaticWidget::setBitmap(const QImage& image) {
    // Keeps the unscaled image, so each resize scales from the original and losses don't add up.
    bitmap = image;
    showBitmap();
}

void StaticWidget::showBitmap() {
    // Text and icon statics have no bitmap and leave here on every resize. A bitmap set before the
    // control has a size waits for resizeEvent.
    if (bitmap.isNull() || width() < 1 || height() < 1)
        return;
    // The proportions are kept: a 200 by 100 image in a 50 by 50 static is shown as 50 by 25.
    setPixmap(QPixmap::fromImage(bitmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void StaticWidget::resizeEvent(QResizeEvent* e) {
    HostedWidget<QLabel>::resizeEvent(e);
    showBitmap();
}

// --- Edits -------------------------------------------------------------------

LineEditWidget::LineEditWidget(QWidget* parent, DWORD s) : HostedWidget<QLineEdit>(false, parent)
{
    winStyle = s;
    // winStyle has to be set first, because styleChanged reads it and not its parameter.
    styleChanged(0);
    // textChanged also fires when code sets a new text, so setText leads to EN_CHANGE too. A
    // handler that sets the text again must allow for that.
    QObject::connect(this, &QLineEdit::textChanged, [this] { notifyCommand(EN_CHANGE); });
}

void LineEditWidget::styleChanged(DWORD)
{
    bool readOnly = (winStyle & ES_READONLY) != 0;
    setReadOnly(readOnly);
    // Both cases start from the application's palette, so clearing ES_READONLY brings back the
    // normal background.
    setPalette(readOnly ? readOnlyPalette(QApplication::palette()) : QApplication::palette());
    UINT align = winStyle & 0x03;
    setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    setEchoMode((winStyle & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
}

void LineEditWidget::setText(const std::string& text) { QLineEdit::setText(QString::fromStdString(text)); }

// Read from the widget itself, so what the user typed is included.
std::string LineEditWidget::text() const { return QLineEdit::text().toStdString(); }

void LineEditWidget::focusChanged(bool gained) { notifyCommand(gained ? EN_SETFOCUS : EN_KILLFOCUS); }

TextEditWidget::TextEditWidget(QWidget* parent, DWORD s) : HostedWidget<QPlainTextEdit>(false, parent)
{
    winStyle = s;
    styleChanged(0);
    QObject::connect(this, &QPlainTextEdit::textChanged, [this] { notifyCommand(EN_CHANGE); });
}

void TextEditWidget::styleChanged(DWORD)
{
    bool readOnly = (winStyle & ES_READONLY) != 0;
    setReadOnly(readOnly);
    setPalette(readOnly ? readOnlyPalette(QApplication::palette()) : QApplication::palette());
    setLineWrapMode((winStyle & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TextEditWidget::setText(const std::string& text) { setPlainText(displayText(text)); }

std::string TextEditWidget::text() const
{
    QString s = toPlainText();
    // Qt separates lines with a single \n, while Win32 callers expect \r\n. Two lines "a" and "b"
    // come back as 4 characters, not 3, which matters for lengths and positions.
    s.replace("\n", "\r\n");
    return s.toStdString();
}

// --- Combo boxes -------------------------------------------------------------------

ComboBoxWidget::ComboBoxWidget(QWidget* parent, DWORD s) : HostedWidget<QComboBox>(false, parent)
{
    winStyle = s;
    UINT type = s & 0x03;
    setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    // Otherwise pressing Enter in an editable box would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    // activated comes from a user's choice and not from setCurrentIndex, so selecting by code
    // stays silent. CBN_SELENDOK goes first, as on Win32.
    QObject::connect(this, &QComboBox::activated, [this](int) {
        notifyCommand(CBN_SELENDOK);
        notifyCommand(CBN_SELCHANGE);
    });
    // lineEdit is null unless the box is editable. textEdited reports typing only, so setText
    // sends no CBN_EDITCHANGE.
    if (isEditable())
        QObject::connect(lineEdit(), &QLineEdit::textEdited, [this] { notifyCommand(CBN_EDITCHANGE); });
}

void ComboBoxWidget::setText(const std::string& text)
{
    // A box that isn't editable ignores the text; its selection doesn't change.
    if (isEditable())
        setEditText(QString::fromStdString(text));
}

std::string ComboBoxWidget::text() const
{
    return isEditable() || currentIndex() >= 0 ? currentText().toStdString() : std::string();
}

void ComboBoxWidget::focusChanged(bool gained) { notifyCommand(gained ? CBN_SETFOCUS : CBN_KILLFOCUS); }

void ComboBoxWidget::choose(int index)
{
    setCurrentIndex(index);
    // setCurrentIndex doesn't emit this signal, so it is sent by hand. The choice then gives the
    // same notifications as a user's pick, even if the index was already current.
    emit activated(index);
}

// --- List boxes --------------------------------------------------------------------

ListBoxWidget::ListBoxWidget(QWidget* parent, DWORD s, bool checkList)
    : HostedWidget<QListWidget>(false, parent), m_checkList(checkList)
{
    winStyle = s;
    setSelectionMode((s & (LBS_EXTENDEDSEL | 0x0008)) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    // Read once and copied into the lambdas, so changing LBS_NOTIFY later has no effect on them.
    bool notifies = (s & LBS_NOTIFY) != 0;
    QObject::connect(this, &QListWidget::itemSelectionChanged, [this, notifies] {
        if (!programmatic && notifies)
            notifyCommand(LBN_SELCHANGE);
    });
    QObject::connect(this, &QListWidget::itemDoubleClicked, [this, notifies] {
        if (notifies)
            notifyCommand(LBN_DBLCLK);
    });
    // Qt emits this for any change to an item's data, not just its check. Code that edits items
    // must set programmatic to stay silent. LBS_NOTIFY plays no part here.
    QObject::connect(this, &QListWidget::itemChanged, [this] {
        if (!programmatic && m_checkList)
            notifyCommand(CLBN_CHKCHANGE);
    });
}

// --- List views --------------------------------------------------------------------

ListViewWidget::ListViewWidget(QWidget* parent, DWORD s) : HostedWidget<QTreeWidget>(false, parent)
{
    winStyle = s;
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    styleChanged(0);
    // These three signals only say that something may have changed. notifyChanges compares the
    // rows itself, so several signals for one change don't report it twice.
    QObject::connect(this, &QTreeWidget::itemSelectionChanged, [this] { notifyChanges(); });
    QObject::connect(this, &QTreeWidget::currentItemChanged, [this] { notifyChanges(); });
    QObject::connect(this, &QTreeWidget::itemChanged, [this] { notifyChanges(); });
    auto activate = [this](QTreeWidgetItem* item, int code) {
        NMITEMACTIVATE nm{};
        nm.hdr = {hwnd(), ctrlId, code};
        // Each row is a top-level item, so its index there is the Win32 item index; -1 means no
        // item.
        nm.iItem = item ? indexOfTopLevelItem(item) : -1;
        notify(nm.hdr);
    };
    QObject::connect(this, &QTreeWidget::itemClicked, [activate](QTreeWidgetItem* item, int) { activate(item, NM_CLICK); });
    QObject::connect(this, &QTreeWidget::itemDoubleClicked,
                     [activate](QTreeWidgetItem* item, int) { activate(item, NM_DBLCLK); });
}

void ListViewWidget::styleChanged(DWORD)
{
    setSelectionMode((winStyle & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
    setHeaderHidden((winStyle & 0x4000) != 0);
}

void ListViewWidget::focusChanged(bool gained)
{
    NMHDR hdr{hwnd(), ctrlId, gained ? NM_SETFOCUS : NM_KILLFOCUS};
    notify(hdr);
}

UINT ListViewWidget::rowState(int row) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return 0;
    UINT s = 0;
    if (item->isSelected())
        s |= LVIS_SELECTED;
    if (currentItem() == item)
        s |= LVIS_FOCUSED;
    // The check is carried as a state image index in the Win32 state bits: 0x2000 for checked,
    // 0x1000 for unchecked. Without check boxes these bits stay 0.
    if (checkBoxes())
        s |= INDEXTOSTATEIMAGEMASK(item->checkState(0) == Qt::Checked ? 2 : 1);
    return s;
}

// Rows that lose a state are notified before rows that gain one, as a
// selection moving from one row to another is reported on Win32.
void ListViewWidget::notifyChanges()
{
    // A handler that changes rows comes back here through the Qt signals. It returns at once, and
    // the running loop picks up its changes.
    if (m_notifying)
        return;
    m_notifying = true;
    // Another round follows as long as something was reported. The limit of 8 stops handlers that
    // keep undoing each other; differences left over wait for the next signal.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        m_notified.resize(static_cast<size_t>(topLevelItemCount()), 0);
        // If the selection moves from row 3 to row 1, pass 0 reports row 3 losing it and pass 1
        // reports row 1 gaining it. A row that loses one bit and gains another, as when it gets
        // checked, is reported once, in pass 0.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < topLevelItemCount(); ++row) {
                // A handler may have removed or cleared rows, leaving the stored states shorter
                // than the list.
                if (static_cast<size_t>(row) >= m_notified.size())
                    break;
                UINT old = m_notified[static_cast<size_t>(row)];
                UINT now = rowState(row);
                bool losing = (old & ~now) != 0;
                if (old == now || (pass == 0) != losing)
                    continue;
                // Stored before the handler runs, so the same change isn't sent again in a later
                // round.
                m_notified[static_cast<size_t>(row)] = now;
                any = true;
                notifyItemChanged(row, old, now, LVIF_STATE);
                // The handler may destroy the window, but the widget object must outlive the call
                // because this member is read right after it. m_notifying stays set, so later
                // signals of the dying widget are ignored.
                if (windowDestroyed)
                    return;
            }
        }
        if (!any)
            break;
    }
    m_notifying = false;
}

void ListViewWidget::notifyItemChanged(int row, UINT oldState, UINT newState, UINT changed)
{
    NMLISTVIEW nm{};
    nm.hdr = {hwnd(), ctrlId, LVN_ITEMCHANGED};
    nm.iItem = row;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    // The application's value for the row is kept in the user data of column 0; a row that no
    // longer exists gives 0.
    if (QTreeWidgetItem* item = topLevelItem(row))
        nm.lParam = static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong());
    notify(nm.hdr);
}

void ListViewWidget::rowInserted(int row)
{
    // Keeps the stored states in line with the rows. Without the shift, inserting above a selected
    // row 0 would look like row 0 losing its selection and row 1 gaining it. An index past the end
    // appends, and the new entry starts at 0, so any state the row already has will be reported.
    m_notified.insert(m_notified.begin() + std::min<ptrdiff_t>(row, static_cast<ptrdiff_t>(m_notified.size())), 0);
}

void ListViewWidget::rowRemoved(int row)
{
    // The state goes without a notification, so a selected row that is removed isn't reported as
    // deselected.
    if (row >= 0 && static_cast<size_t>(row) < m_notified.size())
        m_notified.erase(m_notified.begin() + row);
}

void ListViewWidget::clearRows() { m_notified.clear(); }

// --- Progress bars -------------------------------------------------------------------

ProgressWidget::ProgressWidget(QWidget* parent, DWORD s) : HostedWidget<QProgressBar>(false, parent)
{
    winStyle = s;
    setTextVisible(false);
    // The bar uses a fixed scale of 1000 steps, and display maps the Win32 range onto it.
    setRange(0, 1000);
    display();
}

void ProgressWidget::display()
{
    // Computed in 64 bits, since the difference or the product could overflow an int. With low
    // -100, high 100 and pos 0, the span is 200 and the value 500. An empty or reversed range
    // shows 0, and a position outside the range is clamped to the nearer end.
    long long span = static_cast<long long>(high) - low;
    long long v = span > 0 ? (static_cast<long long>(pos) - low) * 1000 / span : 0;
    setValue(static_cast<int>(std::clamp<long long>(v, 0, 1000)));
}

} // namespace vq
