/* The sandbox's dialog resources: ids, captions, sizes (dialog units) and
   controls, written once. The modules' resource files expand these lists
   into their DIALOGEX templates (the resource compiler runs the C
   preprocessor over them), and the POSIX model of a dialog takes its texts
   from the same lists. The resource side is sandbox/dialog_resources.rh.
   Kept to what both the resource compiler and C++
   read: macros of plain tokens and strings without escapes.

   A control is C(kind, id, text, x, y, width, height) with kind one of
   DEFBUTTON, BUTTON, LTEXT (left-aligned static), RTEXT (right-aligned
   static), CTEXT (centred static), EDIT (centred, scrolling sideways) and DROPLIST. Every dialog
   uses the 8-point "MS Sans Serif" font, is modal and has a caption and a
   system menu. */
#ifndef SANDBOX_DIALOG_TEMPLATES_H
#define SANDBOX_DIALOG_TEMPLATES_H

#define KEM_DIALOG_FONT_SIZE 8
#define KEM_DIALOG_FONT "MS Sans Serif"

/* Control ids the dialogs' behaviour refers to. */
#define KEM_ID_CONFIRM 1
#define KEM_ID_CANCEL 2
#define KEM_ID_AMOUNT 1000
#define KEM_ID_FILE_NAME 1004
#define KEM_ID_FOLDER_LIST 1005
#define KEM_ID_MESSAGE 1006
#define KEM_ID_MORE_INFO 1019
#define KEM_ID_PLACE_TEXT 1020
#define KEM_ID_CREATE_WARNING 1021
#define KEM_ID_REPLACE_WARNING 1022

/* The import permission dialog. */
#define KEM_DLG_IMPORT 1549
#define KEM_DLG_IMPORT_W 248
#define KEM_DLG_IMPORT_H 122
#define KEM_DLG_IMPORT_CAPTION "Import and maybe publish file in Corvane?"
#define KEM_DLG_IMPORT_CONTROLS(C) \
  C(LTEXT, 1006, "This Corvane title is requesting your permission to import the following file. Once imported, its data could be shared with others over the Internet.", 7, 7, 234, 26) \
  C(RTEXT, -1, "Filename:", 7, 39, 40, 8) \
  C(LTEXT, 1004, "", 52, 39, 189, 8) \
  C(RTEXT, -1, "Folder:", 7, 55, 40, 8) \
  C(DROPLIST, 1005, "", 52, 53, 189, 80) \
  C(LTEXT, -1, "This file may be uploaded to the Internet. Click 'More info...' for details.", 7, 74, 234, 18) \
  C(BUTTON, 1019, "More info...", 7, 101, 60, 14) \
  C(DEFBUTTON, 1, "Import", 126, 101, 55, 14) \
  C(BUTTON, 2, "Cancel", 186, 101, 55, 14)

/* The more disk space dialog. */
#define KEM_DLG_SPACE 1550
#define KEM_DLG_SPACE_W 181
#define KEM_DLG_SPACE_H 86
#define KEM_DLG_SPACE_CAPTION "Can Corvane use more disk space?"
#define KEM_DLG_SPACE_CONTROLS(C) \
  C(LTEXT, 1006, "Corvane needs some additional hard disk space for storing your personal media. The recommended amount is 5 MB.", 7, 7, 167, 26) \
  C(LTEXT, -1, "Allocate", 7, 42, 32, 8) \
  C(EDIT, 1000, "", 42, 40, 40, 12) \
  C(LTEXT, -1, "MB more space.", 87, 42, 87, 8) \
  C(DEFBUTTON, 1, "Use disk space", 42, 65, 70, 14) \
  C(BUTTON, 2, "Cancel", 117, 65, 57, 14)

/* The create outside dialog. */
#define KEM_DLG_CREATE 1551
#define KEM_DLG_CREATE_W 271
#define KEM_DLG_CREATE_H 122
#define KEM_DLG_CREATE_CAPTION "Create a file outside Corvane's usual folders?"
#define KEM_DLG_CREATE_CONTROLS(C) \
  C(LTEXT, 1020, "This Corvane title is requesting to place its copy of this file outside of the usual Corvane folders, in this location:", 7, 7, 257, 18) \
  C(RTEXT, -1, "Filename:", 7, 30, 40, 8) \
  C(LTEXT, 1004, "", 52, 30, 212, 8) \
  C(RTEXT, -1, "Folder:", 7, 45, 40, 8) \
  C(DROPLIST, 1005, "", 52, 43, 212, 80) \
  C(LTEXT, 1021, "This file may be uploaded to the Internet, and may affect the operation of other software on your machine. Click 'More info...' for details.", 7, 61, 257, 18) \
  C(LTEXT, -1, "The file does not currently exist. Is it OK to create this file?", 7, 84, 257, 8) \
  C(BUTTON, 1019, "More info...", 7, 101, 60, 14) \
  C(DEFBUTTON, 1, "Create", 149, 101, 55, 14) \
  C(BUTTON, 2, "Cancel", 209, 101, 55, 14)

/* The replace outside dialog. */
#define KEM_DLG_REPLACE 1552
#define KEM_DLG_REPLACE_W 276
#define KEM_DLG_REPLACE_H 129
#define KEM_DLG_REPLACE_CAPTION "Replace a file outside Corvane's usual folders?"
#define KEM_DLG_REPLACE_CONTROLS(C) \
  C(LTEXT, 1020, "This Corvane title is requesting to place its copy of this file outside of the usual Corvane folders, in this location:", 7, 7, 262, 18) \
  C(RTEXT, -1, "Filename:", 7, 30, 40, 8) \
  C(LTEXT, 1004, "", 52, 30, 217, 8) \
  C(RTEXT, -1, "Folder:", 7, 45, 40, 8) \
  C(DROPLIST, 1005, "", 52, 43, 217, 80) \
  C(LTEXT, 1022, "This file may be uploaded to the Internet, and replacing the current file may affect the operation of other software on your machine. Click 'More info...' for details.", 7, 61, 262, 26) \
  C(LTEXT, -1, "This file already exists. Is it OK to replace this file?", 7, 91, 262, 8) \
  C(BUTTON, 1019, "More info...", 7, 108, 60, 14) \
  C(DEFBUTTON, 1, "Replace", 154, 108, 55, 14) \
  C(BUTTON, 2, "Cancel", 214, 108, 55, 14)

/* The open-file dialog's templates: child dialogs (8-point "MS Shell Dlg")
   in which the system places its standard controls over the area of
   control 1119. The warning quotes the button's name, which the two
   languages escape differently. */
#define KEM_FILE_DIALOG_FONT "MS Shell Dlg"
#define KEM_ID_FILE_MESSAGE 1002
#define KEM_ID_FILE_SIZE 1003
#define KEM_ID_FILE_MORE_INFO 1013
#define KEM_ID_FILE_NOTE 1015
#define KEM_ID_FILE_AREA 1119
#ifdef RC_INVOKED
#define KEM_FILE_WARNING "This file may be uploaded to the Internet. Click ""More info..."" for details."
#else
#define KEM_FILE_WARNING "This file may be uploaded to the Internet. Click \"More info...\" for details."
#endif

#define KEM_DLG_FILE 1547
#define KEM_DLG_FILE_W 283
#define KEM_DLG_FILE_H 177
#define KEM_DLG_FILE_CONTROLS(C) \
  C(LTEXT, 1002, "Choose a file to import into Corvane. ", 7, 4, 269, 16) \
  C(LTEXT, 1119, "", 0, 22, 283, 118) \
  C(LTEXT, -1, KEM_FILE_WARNING, 7, 144, 200, 18) \
  C(BUTTON, 1013, "More info...", 216, 143, 60, 14) \
  C(CTEXT, 1015, " ", 7, 163, 269, 8)

#define KEM_DLG_FILE_COPY 1548
#define KEM_DLG_FILE_COPY_W 283
#define KEM_DLG_FILE_COPY_H 194
#define KEM_DLG_FILE_COPY_CONTROLS(C) \
  C(LTEXT, 1002, "Choose a file to  import into Corvane. A copy of the file will be made for Corvane to use. The original file will not be changed or moved.", 7, 4, 269, 16) \
  C(LTEXT, 1119, "", 0, 22, 283, 118) \
  C(LTEXT, -1, KEM_FILE_WARNING, 7, 144, 200, 18) \
  C(BUTTON, 1013, "More info...", 216, 143, 60, 14) \
  C(CTEXT, 1015, " ", 7, 163, 269, 8) \
  C(LTEXT, -1, "Disk space that will be used by Corvane's copy of this file:", 7, 178, 200, 8) \
  C(CTEXT, 1003, "", 210, 178, 66, 8)

#endif /* SANDBOX_DIALOG_TEMPLATES_H */
