#pragma once
// The start-up road of a new project as the engineer takes it, scripted on the driver: "new" in the
// start-up dialog, the companion files of the mode in the project-path dialog (leak mode: the leak
// vehicle and its pre/post project; normal mode: the vehicle, the base pre/post project and the VQ
// model), the document's path, and OK on step 1's message.
#include <filesystem>

#include "app/ResourceIds.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/ScriptedDriver.h"

namespace vq::e2e {

// src holds copies of the sample files; doc is the new document.
inline void expectNewProject(vq::ScriptedDriver& driver, const std::filesystem::path& src,
                             const std::filesystem::path& doc, bool leak) {
    driver.expectDialog(IDD_DLG_PROJECT_FILE).click(ID_FILE_NEW);
    auto& dialog = driver.expectDialog(IDD_DLG_PROJECT);
    if (leak)
        dialog.click(IDC_BUTTON_1004);
    dialog.click(IDC_BUTTON_1000).click(IDC_BUTTON_1001);
    if (!leak)
        dialog.click(IDC_BUTTON_1002);
    dialog.click(IDOK);
    driver.expectFileDialog({(src / (leak ? "vehicle_leak.vqn" : "vehicle.vqn")).string()});
    driver.expectFileDialog({(src / (leak ? "leak.vqnrb" : "base.vqnrb")).string()});
    if (!leak)
        driver.expectFileDialog({(src / "vqmodel.vqnrb").string()});
    driver.expectFileDialog({doc.string()});
    driver.expectBox(IDS_STEP1_DONE, IDOK);
}

} // namespace vq::e2e
