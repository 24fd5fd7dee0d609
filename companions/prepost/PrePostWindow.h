#pragma once
// The window of the pre/post tool, shown while the tool is visible: the
// worksheets of the open project with their gaps; for the worksheet chosen
// its layers (part number, material, edit side, thickness), its subsystems
// with their cavities and gap, and its leaks with their sizes; for the leak
// chosen its rows per band with the width of each. The engineer corrects the
// texts in place and saves with Save. Headers are Japanese, with the unit
// of each value; the title names the project's file. Closing it only hides it; the project
// and the instance stay for the application. It follows the project as the
// application changes it and reads it again when its file changed on disk.
#include <QWidget>
#include <memory>

#include "companions/prepost/PrePostServer.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

namespace vq::prepost {

class PrePostWindow : public QWidget, public PrePostView {
public:
    explicit PrePostWindow(PrePostServer& server);
    ~PrePostWindow() override;

    void setShown(bool shown) override;
    void projectChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Fills every table from the project when it changed since it was last shown.
    void refresh();
    void showTitle();
    void fillWorksheets();
    void fillSheetDetails();
    void fillLeakRows();
    void saveProject();
    // Writes one edited cell into the project; a refusal is shown in the status line.
    void cellEdited(QTableWidget* table, QTableWidgetItem* item);
    void applyEdit(QTableWidget* table, int row, int column, const std::string& text);
    int currentSheet() const;
    int currentLeak() const;

    PrePostServer& m_server;
    QLabel* m_file;
    QPushButton* m_save;
    QTableWidget* m_worksheets;
    QTabWidget* m_tabs;
    QTableWidget* m_layers;
    QTableWidget* m_subsystems;
    QTableWidget* m_leaks;
    QTableWidget* m_leakRows;
    QLabel* m_status;
    QTimer* m_timer;
    std::shared_ptr<PrePostDocument> m_shownDocument;
    uint64_t m_shownRevision = ~0ull;
    int m_shownSheet = -1;
    int m_shownLeak = -1;
    bool m_filling = false;
};

} // namespace vq::prepost
