#pragma once
// Ids of the application's resources.
#include "platform/win32/WinTypes.h"

// Dialog templates.
constexpr UINT IDD_DLG_PROGRESS = 143;
constexpr UINT IDD_DLG_MSG_IMPORT = 2011;

// Icons.
constexpr UINT IDI_NEW_PROJECT = 139;
constexpr UINT IDI_OPEN_FILE = 140;

// Controls.
constexpr UINT IDC_TEXT_1020 = 1020;
constexpr UINT IDC_TEXT_1021 = 1021;
constexpr UINT IDC_TEXT_1022 = 1022;
constexpr UINT IDC_PROGRESS = 2145;

// Strings.
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_CANCELLING = 5007;
constexpr UINT IDS_CANCELLED = 5008;
constexpr UINT IDS_TIME_ESTIMATE = 7004;

// Strings of the workflow: the refusal to save the document away from its working copies.
constexpr UINT IDS_SAVE_OUTSIDE_WORK_FOLDER = 8000;
