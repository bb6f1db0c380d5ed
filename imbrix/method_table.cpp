#include "imbrix/method_table.h"

namespace imbrix {

// The header comments, then one line per method; the method index is the
// line's number among the method lines, from 0.
const char kMethodTable[] =
    "modlet VuZeduvi\n"
    "--Imbrix import modlet, version 1.0.5.195\n"
    "--This software is based in part on the work of the Independent JPEG Group.\n"
    "--\n"
    "new object me\n"
    "kpimSelectFile object me, string suggestedFolder, string suggestedRelativeFileName, any fileTypeList, string userMessage, string copyFolder, string copyRelativeFileName\n"
    "kpimImportMedia object me, string containingFolder, string relativeFileName, any targetMember, string userMessage\n"
    "kpimLinkMedia object me, string containingFolder, string relativeFileName, any targetMember, string userMessage\n"
    "* kpimUserFileName string obscurePath\n"
    "* kpimImageDimensions object me, string containingFolder, string relativeFileName, string userMessage\n"
    "* kpimMoviePath\n"
    "* kpimCastLibPath any targetCastLib\n"
    "* kpimCastMemberPath any targetMember\n"
    "--\n"
    "-- The method below supports two syntax variations:\n"
    "--     kpimUniqueFolderPath() \n"
    "--     kpimUniqueFolderPath(\"some 32 character unique hex string\")\n"
    "--\n"
    "* kpimUniqueFolderPath *\n"
    "--\n"
    "* kpimDeleteContents string containingFolder, string relativeFileOrFolder\n"
    "* kpimSpaceUsed string containingFolder, string relativeFileOrFolder\n"
    "* kpimSpaceAllowed\n"
    "* kpimSpaceAvailable\n"
    "kpimShareChild object me\n"
    "kpimUseSharedChild object me\n"
    "kpimLastKemError object me\n"
    "* kpimLastGlobalKemError\n"
    "kpimLastOSError object me\n"
    "* kpimLastGlobalOSError\n"
    "* kpimHub *\n";

}  // namespace imbrix
