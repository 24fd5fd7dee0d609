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

// The main frame: document string, menu, accelerators, tool bar and program icon.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_VQLT2_FORM = 101;
constexpr UINT IDD_DLG_PROJECT_FILE = 109;
constexpr UINT IDD_DLG_PROJECT = 241;

// Controls of the main view, the project dialogs and the about box.
constexpr UINT IDC_BUTTON_1000 = 1000;
constexpr UINT IDC_BUTTON_1001 = 1001;
constexpr UINT IDC_BUTTON_1002 = 1002;
constexpr UINT IDC_BUTTON_1003 = 1003;
constexpr UINT IDC_BUTTON_1004 = 1004;
constexpr UINT IDC_BUTTON_1005 = 1005;
constexpr UINT IDC_BUTTON_1006 = 1006;
constexpr UINT IDC_BUTTON_1007 = 1007;
constexpr UINT IDC_BUTTON_1008 = 1008;
constexpr UINT IDC_LIST_1010 = 1010;
constexpr UINT IDC_EDIT_1030 = 1030;
constexpr UINT IDC_EDIT_1031 = 1031;
constexpr UINT IDC_EDIT_1032 = 1032;
constexpr UINT IDC_CHECK_1040 = 1040;
constexpr UINT IDC_ABOUT_ICON = 1050;

// Strings of the shell.
constexpr UINT IDS_FILTER_VQN = 130;
constexpr UINT IDS_FILTER_VQNRB = 132;
constexpr UINT IDS_VQN_START_FAILED = 5000;
constexpr UINT IDS_VQNRB_START_FAILED = 5001;
constexpr UINT IDS_EXCEL_START_FAILED = 5002;
constexpr UINT IDS_COLUMN_FILE = 5005;
constexpr UINT IDS_COLUMN_FOLDER = 5006;
constexpr UINT IDS_PROJECT_CAPTION = 5009;
constexpr UINT IDS_LEAK_CAPTION = 5010;
constexpr UINT IDS_NORMAL_TOGGLE = 5011;
constexpr UINT IDS_TITLE_VQN = 5012;
constexpr UINT IDS_TITLE_BASE_VQNRB = 5013;
constexpr UINT IDS_TITLE_MODEL_VQNRB = 5014;
constexpr UINT IDS_COLUMN_PART_NO = 5016;
constexpr UINT IDS_COLUMN_PART_NAME = 5017;
constexpr UINT IDS_STEP1_REDO = 5018;
constexpr UINT IDS_STEP1_FAILED = 5019;
constexpr UINT IDS_STEP1_DONE = 5020;
constexpr UINT IDS_INPUT_SHEET_DONE = 5022;
constexpr UINT IDS_STEP2_FAILED = 5030;
constexpr UINT IDS_STEP2_DONE = 5031;
constexpr UINT IDS_STEP3_FAILED = 5033;
constexpr UINT IDS_STEP3_DONE = 5034;
constexpr UINT IDS_STEP3_NEXT = 5035;
constexpr UINT IDS_STEP3_NOTE = 5036;
constexpr UINT IDS_TRIM_FAILED = 5048;
constexpr UINT IDS_TRIM_DONE = 5049;
constexpr UINT IDS_STEP2_REDO = 5051;
constexpr UINT IDS_STEP4_FAILED = 5055;
constexpr UINT IDS_STEP4_DONE = 5056;
constexpr UINT IDS_STEP5_FAILED = 5057;
constexpr UINT IDS_STEP5_DONE = 5058;
constexpr UINT IDS_CONTINUE = 5059;
constexpr UINT IDS_NEED_BASE_MODEL = 5062;
constexpr UINT IDS_VQN_OPEN_FAILED = 7000;
constexpr UINT IDS_VQNRB_OPEN_FAILED = 7001;
constexpr UINT IDS_EXCEL_OPEN_FAILED = 7002;
constexpr UINT IDS_OLD_VERSION = 7003;
constexpr UINT IDS_WORK_FOLDER_NAME = 7040;
constexpr UINT IDS_WORK_FOLDER_FAILED = 7041;

// Strings of the workflow: the refusal to save the document away from its working copies.
constexpr UINT IDS_SAVE_OUTSIDE_WORK_FOLDER = 8000;

// The selection dialogs of the input sheet and the step models.
constexpr UINT IDD_DLG_SELECT_WORKSHEET = 131;
constexpr UINT IDD_DLG_SELECT_INPUT_POWER = 136;
constexpr UINT IDD_DLG_SELECT_WORKSHEET2 = 137;
constexpr UINT IDD_DLG_GET_IP_FILE = 146;
constexpr UINT IDD_DLG_SELECT_STEP_NO = 147;
constexpr UINT IDC_LIST_1011 = 1011;
constexpr UINT IDC_COMBO_1016 = 1016;
constexpr UINT IDC_CHECK_1041 = 1041;

// Strings of the input sheet, the step models and the evaluation.
constexpr UINT IDS_FILTER_INPUT_POWER = 138;
constexpr UINT IDS_TITLE_INPUT_POWER = 5023;
constexpr UINT IDS_INPUT_SHEET_PROMPT = 5024;
constexpr UINT IDS_NO_THRESHOLD = 5025;
constexpr UINT IDS_NO_BAND_RANGE = 5026;
constexpr UINT IDS_INPUT_POWER_CAPTION = 5027;
constexpr UINT IDS_NO_INPUT_POWER = 5028;
constexpr UINT IDS_BAD_BAND_RANGE = 5029;
constexpr UINT IDS_MANUAL_INPUT_POWER = 5032;
constexpr UINT IDS_NO_BASE_WORKSHEET = 5047;
constexpr UINT IDS_LOAD_TO_BASE_MODEL = 5052;
constexpr UINT IDS_VQ_ACCURACY = 5060;
constexpr UINT IDS_VQ_IMPROVEMENT = 5061;
constexpr UINT IDS_IP_FROM_SOLVER_FAILED = 7006;
constexpr UINT IDS_NO_TARGET = 7007;
constexpr UINT IDS_NO_DELTA_SPL = 7008;
constexpr UINT IDS_NO_LEAK_DESCRIPTION = 7039;

// The leak parameter study: the user leak-width editor, the leak SPL window and their strings.
constexpr UINT IDD_DLG_UD_LEAK_WIDTH = 150;
constexpr UINT IDD_DLG_LEAK_SPL = 2012;
constexpr UINT IDI_UNDO = 440;
constexpr UINT IDC_MOVING_AVERAGE = 3;
constexpr UINT IDC_UNDO = 4;
constexpr UINT IDC_LEAK_GRID = 1013;
constexpr UINT IDC_LEAK_COMBO = 1018;
constexpr UINT IDC_SHOW_SPL = 1019;
constexpr UINT IDC_LEAK_CHART = 1020;
constexpr UINT IDC_TARGET_CAVITY = 1022;
constexpr UINT IDC_SOURCE_CAVITY = 1023;
constexpr UINT IDC_APPLY_TO_MODEL = 12321;
constexpr UINT IDC_COPY_DATA = 57634;
constexpr UINT IDS_CLIPBOARD_OPEN_FAILED = 2114;
constexpr UINT IDS_CLIPBOARD_WRITTEN = 2124;
constexpr UINT IDS_GRID_CHARSET = 2136;
constexpr UINT IDS_GRID_FACE = 2137;
constexpr UINT IDS_LEAK_CLEAR_LEAKS = 5039;
constexpr UINT IDS_LEAK_LEAKS_READ = 5040;
constexpr UINT IDS_LEAK_CLEAR_MODEL = 5041;
constexpr UINT IDS_LEAK_MODEL_READ = 5042;
constexpr UINT IDS_LEAK_RUN_STUDY = 5043;
constexpr UINT IDS_LEAK_STUDY_FAILED = 5044;
constexpr UINT IDS_LEAK_STUDY_DONE = 5045;
constexpr UINT IDS_LEAK_CANCEL_EDIT = 5046;
constexpr UINT IDS_LEAK_INPUT_CAPTION = 5063;
constexpr UINT IDS_LEAK_OUTPUT_CAPTION = 5064;
constexpr UINT IDS_LEAK_CALC_CAPTION = 5065;
constexpr UINT IDS_LEAK_NO_MEASURED = 8040;
constexpr UINT IDS_LEAK_BAD_PARAMETERS = 8041;
constexpr UINT IDS_LEAK_BAND_RANGE_MISSING = 8042;
constexpr UINT IDS_LEAK_NOT_IN_MODEL = 8043;
constexpr UINT IDS_LEAK_BANDS_FAILED = 8044;
constexpr UINT IDS_LEAK_ROWS_MISMATCH = 8045;
constexpr UINT IDS_LEAK_TOO_MANY_BANDS = 8046;
constexpr UINT IDS_LEAK_REOPEN_FAILED = 8047;

// The ASEA-model correction hub, the flowchart window, the junction correction and the trim removal.
constexpr UINT IDD_DLG_EDIT_ASEA_MODEL = 134;
constexpr UINT IDB_VQ_FLOWCHART = 141;
constexpr UINT IDD_DLG_VQ_FLOWCHART = 142;
constexpr UINT IDD_DLG_SELECT_REMOVE_TRIM = 144;
constexpr UINT IDC_FLOWCHART_PICTURE = 1020;
constexpr UINT IDS_COLUMN_NUMBER = 5050;
constexpr UINT IDS_COLUMN_MATERIAL = 5053;
constexpr UINT IDS_COLUMN_THICKNESS = 5054;
constexpr UINT IDS_TITLE_CLEAR_GAP = 5037;
constexpr UINT IDS_CLEAR_GAP_DONE = 5038;
constexpr UINT IDS_CLEAR_GAP_FAILED = 7042;
constexpr UINT IDS_JCT_DONE = 5066;
constexpr UINT IDS_JCT_FAILED = 5067;
constexpr UINT IDS_JCT_MODEL_INFO = 5068;
constexpr UINT IDS_JCT_VQNRB_FILE = 5069;
constexpr UINT IDS_JCT_FILL_SHEET = 5070;
constexpr UINT IDS_JCT_RUN = 5071;
constexpr UINT IDS_JCT_NO_KIND = 5072;
constexpr UINT IDS_JCT_BAD_BETA = 5073;
constexpr UINT IDS_JCT_NO_EXCITATION = 5074;
constexpr UINT IDS_JCT_NO_CHANGE_NAME = 5075;
constexpr UINT IDS_JCT_RECALCULATE = 5076;
constexpr UINT IDS_JCT_BAD_LOWER = 5077;
constexpr UINT IDS_JCT_BAD_UPPER = 5078;
constexpr UINT IDS_JCT_NO_TARGET = 7043;
constexpr UINT IDS_JCT_NO_MEASURED = 7044;
constexpr UINT IDS_JCT_UNKNOWN_SUBSYSTEM = 8071;
constexpr UINT IDS_TRIM_RECORD_STALE = 8070;
// The recent-file list could not be written to the registry store: the reason, the store's folder.
constexpr UINT IDS_RECENT_LIST_NOT_SAVED = 8100;
// A leak case's solver file cannot be named after its leak: too long; two leaks on one file name.
constexpr UINT IDS_LEAK_FILE_NAME_TOO_LONG = 8101;
constexpr UINT IDS_LEAK_FILE_NAME_SHARED = 8102;
