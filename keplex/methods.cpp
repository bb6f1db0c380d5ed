// Keplex's methods: the two exports, the three option methods, the last
// errors, the run frame's exchange and the hub.
#include <cstring>
#include <string>

#include "frame/kem_cast.h"
#include "frame/kem_player.h"
#include "frame/kem_values.h"
#include "keplex/export_dialogs.h"
#include "keplex/script_object.h"
#include "keplex/writers.h"
#include "sandbox/disk_space.h"
#include "sandbox/errors.h"
#include "sandbox/folders.h"
#include "sandbox/media_path.h"
#include "sandbox/obscured_path.h"

namespace keplex {

namespace {

using sandbox::ScriptCall;

// Longest texts read from arguments.
constexpr size_t kPathArgumentLength = 681;
constexpr size_t kMessageLength = 256;

// Each code goes back to the script as the method's result, so the numbers are part of what
// scripts see and must stay as they are.
constexpr int32_t kErrCastLib = -7;
constexpr int32_t kErrTextArgument = -62;
constexpr int32_t kErrMemberRef = -73;
constexpr int32_t kErrMember = -74;
constexpr int32_t kErrTypeProperty = -75;
constexpr int32_t kErrSymbolArgument = -84;
constexpr int32_t kErrNotNumber = -149;
constexpr int32_t kErrQuality = -150;
constexpr int32_t kErrOptimize = -151;
constexpr int32_t kErrTypeSymbol = -154;
constexpr int32_t kErrMemberKind = -155;
constexpr int32_t kErrLinkOutsideMedia = -159;
constexpr int32_t kErrFileNameValue = -54;
constexpr int32_t kErrSetFileName = -166;
constexpr int32_t kErrWrongFormat = -268;
constexpr int32_t kErrLineBreak = -276;
constexpr int32_t kErrDither = -279;
constexpr int32_t kErrDepth = -280;
constexpr int32_t kErrNotBuiltIn = -281;
constexpr int32_t kErrNotPalette = -282;
constexpr int32_t kErrPaletteCount = -283;
constexpr int32_t kErrPaletteAt = -284;
constexpr int32_t kErrCompress = -285;
// The export's result list: the list itself, then the obscured path as a
// text and the size as an integer, each made and appended.
constexpr int32_t kErrResultList = -57;
// The first code is for making the item, the second for appending it. Making the path text shares
// -54 with kErrFileNameValue, so that number alone doesn't tell a script which of the two steps
// failed.
constexpr sandbox::ItemCodes kObscuredPathCodes{-54, -89};
constexpr sandbox::ItemCodes kSizeCodes{-94, -95};
constexpr int32_t kErrNoMovie = -342;

constexpr uint8_t kBothGrants = sandbox::kGranted | sandbox::kGrantedThisRun;

// The type code of a symbol value.
constexpr int32_t kTypeSymbol = 2;

enum class Format { kJpeg, kBmp, kText };

// The member objects of one call, released as it ends.
struct FoundMember {
  // Filled from the top down by FindMember, which may stop early and leave the later pointers
  // null. The ref is a plain pair of numbers that owns nothing, so it may be kept after the
  // objects are released.
  IKemMovie* movie = nullptr;
  IKemCastLib* lib = nullptr;
  IKemMember* member = nullptr;
  KemMemberRef ref{0, 0};
  ~FoundMember() {
    // Released in the reverse of the order they were got: member, cast library, movie.
    KemReleaseAndClear(member);
    KemReleaseAndClear(lib);
    KemReleaseAndClear(movie);
  }
};

}  // namespace

// The member a member value names, with its `type` as a symbol.
static int32_t FindMember(KeplexServices& s, const KemValue* value, KemSymbol typeName, FoundMember* found,
                          KemSymbol* type, int32_t* lastKemError) {
  // Does for this free function what KeplexObject::Note does for the methods: only a failure is
  // stored, so a later success doesn't wipe the last host error.
  auto note = [&](KemResult status) {
    if (status != kKemOk) *lastKemError = status;
    return status;
  };
  // Every step needs the one before it: value to reference, active movie, cast library, member,
  // type. A missing service or value, or a success that leaves a null pointer, gives the step's
  // code without changing lastKemError.
  if (!s.cast || !value || note(s.cast->MemberRefFromValue(value, &found->ref)) != kKemOk) return kErrMemberRef;
  if (!s.player || note(s.player->GetActiveMovie(&found->movie)) != kKemOk || !found->movie) return kErrNoMovie;
  if (note(s.cast->GetCastLib(found->movie, found->ref.castLib, &found->lib)) != kKemOk || !found->lib) return kErrCastLib;
  if (note(found->lib->GetMember(found->ref.member, &found->member)) != kKemOk || !found->member) return kErrMember;
  KemValue typeValue{};
  if (note(found->member->GetProperty(typeName, &typeValue)) != kKemOk) return kErrTypeProperty;
  const KemResult status = note(s.types->ValueToSymbol(&typeValue, type));
  // Released before the status is looked at, so the value is given back whether or not it was a
  // symbol.
  s.types->ValueRelease(&typeValue);
  return status == kKemOk ? 0 : kErrTypeSymbol;
}

int32_t KeplexObject::New(ScriptCall&) { return 0; }

int32_t KeplexObject::ExportMedia(ScriptCall& call) { return Export(call, false); }
int32_t KeplexObject::LinkMedia(ScriptCall& call) { return Export(call, true); }

// Shared by both exports; `link` adds the media folder requirement and points the member at the
// new file. Up to the making of the temporary folder a failure returns at once. After that a
// failure is only put in `code`, the later steps are skipped by testing it, and control still
// reaches the removal at the end. A new step after that point must not return early.
int32_t KeplexObject::Export(ScriptCall& call, bool link) {
  // The count includes the object itself: argument 1 is the member, 2 the folder, 3 the relative
  // name and 4 the user message.
  if (call.argCount() != 5) return sandbox::kErrArgumentCount;
  KeplexServices& s = services_;
  if (!s.types) return kErrMemberRef;

  // 1. The member, a bitmap or a field.
  FoundMember found;
  KemSymbol type = 0;
  int32_t code = FindMember(s, call.Arg(1), Symbol("type"), &found, &type, &state_.lastKemError);
  if (code != 0) return code;
  const bool bitmap = type == Symbol("bitmap");
  if (!bitmap && type != Symbol("field")) return kErrMemberKind;

  // 2, 3. The texts and the path they name.
  std::string message, folder, relative;
  if (!call.Text(4, kMessageLength, &message) || !call.Text(2, kPathArgumentLength, &folder) ||
      !call.Text(3, kPathArgumentLength, &relative)) {
    return kErrTextArgument;
  }
  std::string cache;
  code = sandbox::GetCacheFolder(&cache, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  sandbox::MediaPath record;
  code = sandbox::ResolvePathArguments(folder, relative, state_.keys, std::string_view(cache), false, &record);
  if (code != sandbox::kOk) return code;
  // A path that did not come out valid is refused only when safePlayer is set; otherwise the
  // export goes on with it.
  if (!record.valid && safePlayer_) return sandbox::kErrNotAcceptable;

  // 4, 5. The format, by the path's suffix; without one the member's own,
  // its suffix appended while the path stays under 260 characters.
  std::string path = sandbox::FullPath(record);
  bool chosen = false;
  Format format = Format::kJpeg;
  if (sandbox::HasSuffixIgnoringCase(path, ".jpg")) format = Format::kJpeg, chosen = true;
  if (sandbox::HasSuffixIgnoringCase(path, ".bmp")) format = Format::kBmp, chosen = true;
  for (const char* suffix : {".txt", ".htm", ".html", ".xml"}) {
    if (sandbox::HasSuffixIgnoringCase(path, suffix)) format = Format::kText, chosen = true;
  }
  if (!chosen) {
    format = bitmap ? Format::kJpeg : Format::kText;
    // Four more characters must still leave room for the ending zero: a path of 255 becomes 259
    // and fits, one of 256 would become 260 and is left without a suffix. The format chosen from
    // the member holds either way.
    if (path.size() + 4 < sandbox::kMaxPath) {
      path += bitmap ? ".jpg" : ".txt";
      // The record's copy must follow `path`, because the file name and the relative part are
      // later taken from the record. The extra byte is the ending zero.
      std::memcpy(record.path, path.c_str(), path.size() + 1);
    }
  }
  // True for both mismatches: a bitmap with a text suffix (true == true) and a field with a
  // picture suffix (false == false). A field exported to "a.jpg" therefore ends with -268.
  if ((format == Format::kText) == bitmap) return kErrWrongFormat;

  // 6 to 8. Where it goes, what stands there, what is granted.
  const bool outsideMedia = !(record.placeFlags & sandbox::kInMediaFolder);
  // Being outside the root counts only when safePlayer is set. Without it this is false, both
  // grants are given below and no question is asked.
  const bool outsideRoot = !(record.placeFlags & sandbox::kInsideRoot) && safePlayer_ != 0;
  // Refused before anything is written, so a link to a wrong place leaves no file behind.
  if (link && outsideMedia) return kErrLinkOutsideMedia;
  sandbox::SpaceFigures figures;
  // A missing file is an ordinary answer here, so no place for a system error is passed and
  // lastOSError keeps its value.
  const bool exists = sandbox::MeasurePath(path, false, &figures, nullptr) == sandbox::kOk;
  // Kept apart because `figures` is filled again with the new file's size before the two are
  // compared.
  const double oldSize = exists ? figures.size : 0;
  if (!outsideRoot) record.writeGrant |= kBothGrants;

  // 9, 10. The temporary file, written in the format.
  std::string uniqueFolder, mediaFolder;
  code = sandbox::CreateTempMediaFolder(&uniqueFolder, &mediaFolder, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  // The temporary file bears the destination's name. The parts are joined without a separator, so
  // mediaFolder has to end in one.
  const std::string temporary = mediaFolder + sandbox::FileName(record);
  const sandbox::SandboxSettings& settings = state_.keys.settings;
  if (format == Format::kJpeg) code = WriteJpeg(found.member, temporary);
  else if (format == Format::kBmp) code = WriteBmp(found.member, temporary);
  else code = WriteText(found.member, temporary);

  // 11, 12. Its size, the grant and the question.
  double newSize = 0;
  if (code == 0) {
    // Passing *this lets the sandbox code come back through SpaceServices, to ask for more space
    // or to borrow a buffer from the host.
    code = sandbox::CopyIntoSandbox(temporary, "", *this, settings, &figures, &state_.lastOSError);
    newSize = figures.size;
  }
  if (code == 0) {
    // Outside the root a write grant covers only a file that doesn't grow. Replacing 10,000 bytes
    // with 12,000 clears both grants and leads to the question; replacing them with 9,000 keeps
    // what the record had. For a new file the old size is 0, so any content at all clears them.
    if (outsideRoot && newSize > oldSize) record.writeGrant &= static_cast<uint8_t>(~kBothGrants);
    if (!outsideRoot) record.writeGrant |= kBothGrants;
    if (!(record.writeGrant & sandbox::kGrantedThisRun)) {
      const std::string name = sandbox::FileName(record);
      // Cuts off the file name and the separator before it: for "C:\media\a.jpg" nameOffset is 9
      // and the first 8 characters, "C:\media", are shown. An offset of 0 gives an empty folder,
      // where subtracting 1 would go wrong.
      const std::string where = path.substr(0, record.nameOffset > 0 ? record.nameOffset - 1 : 0);
      const std::string sizeLine = "This file will use " + SizeText(newSize) + " of disk space.";
      ExportDialogs question(s.dialogs);
      code = question.AskExport(ChooseExportDialog(exists, outsideMedia), message, name, where, sizeLine);
    }
  }

  // 13, 14. The file to its place (the temporary folder goes below, so the
  // file is moved there when a rename can, else copied); a link points the
  // member at it.
  if (code == 0) code = sandbox::MoveIntoSandbox(temporary, figures, path, *this, settings, &state_.lastOSError);
  // Done after the move, so the member is never pointed at a file that has not yet reached its
  // place. A failure here is reported but doesn't take the file back.
  if (code == 0 && link) {
    KemValue fileName{};
    if (Note(s.types->StringToValue(path.c_str(), &fileName)) != kKemOk) {
      code = kErrFileNameValue;
    } else {
      if (Note(found.member->SetProperty(Symbol("fileName"), &fileName)) != kKemOk) code = kErrSetFileName;
      s.types->ValueRelease(&fileName);
    }
  }

  // 15. The result: the file's obscured path with every grant, its size.
  if (code == 0) {
    std::string obscured;
    code = sandbox::ObscurePath(sandbox::FolderPart(record), sandbox::RelativePart(record), sandbox::FileName(record),
                                kBothGrants, kBothGrants, state_.keys, &obscured);
    // The script should get a negative number for a failure, so a negative code passes unchanged
    // and a positive one is turned into kErrObscureFailed.
    if (code != sandbox::kOk) code = code < 0 ? code : sandbox::kErrObscureFailed;
    if (code == 0) {
      sandbox::ResultList list(call, kErrResultList);
      list.AddText(obscured, kObscuredPathCodes);
      list.AddInteger(static_cast<int32_t>(newSize), kSizeCodes);
      code = list.Give();
    }
  }

  // 16. The temporary folder goes in every case.
  sandbox::SpaceFigures removed;
  const int32_t cleaned = sandbox::MeasurePath(uniqueFolder, true, &removed, &state_.lastOSError);
  // The first failure wins: a cancelled question stays -41 whatever the removal gives. The
  // removal's own code is returned only when the export itself succeeded.
  return code != 0 ? code : cleaned;
}

int32_t KeplexObject::ExportJpegOptions(ScriptCall& call) {
  if (call.argCount() != 3) return sandbox::kErrArgumentCount;
  int32_t quality = 0, optimize = 0;
  if (!call.Integer(1, &quality)) return kErrNotNumber;
  // Stored before the range check, which then puts the default back: 120 leaves 50 and returns
  // -150. An argument that is not a number leaves the old quality alone.
  options_.jpegQuality = quality;
  if (quality < 0 || quality > 100) {
    options_.jpegQuality = 50;
    return kErrQuality;
  }
  if (!call.Integer(2, &optimize)) return kErrNotNumber;
  // The quality is already stored by now, so the arguments 80 and 2 leave quality 80 and optimize
  // 0 and return -151.
  options_.jpegOptimize = optimize;
  if (optimize != 0 && optimize != 1) {
    options_.jpegOptimize = 0;
    return kErrOptimize;
  }
  return call.SetInteger(0) ? 0 : sandbox::kErrResultValue;
}

int32_t KeplexObject::ExportBMPOptions(ScriptCall& call) {
  if (call.argCount() != 5) return sandbox::kErrArgumentCount;
  KeplexServices& s = services_;
  int32_t depth = 0;
  if (!call.Integer(1, &depth)) return kErrNotNumber;
  if (depth != 8 && depth != 24) return kErrDepth;
  options_.bmpDepth = depth;
  // At 24 bits the remaining arguments are not read and the stored palette, dither and compress
  // keep their values, though all five arguments must still be passed.
  if (depth == 24) return call.SetInteger(0) ? 0 : sandbox::kErrResultValue;

  // The palette: a built-in one by symbol, or a palette member.
  options_.bmpPaletteIsMember = true;
  const KemValue* palette = call.Arg(2);
  int32_t valueType = 0;
  if (s.types && palette && Note(s.types->ValueType(palette, &valueType)) == kKemOk && valueType == kTypeSymbol) {
    KemSymbol wanted = 0;
    Note(s.types->ValueToSymbol(palette, &wanted));
    int32_t count = 0;
    if (!s.palettes || Note(s.palettes->GetBuiltInCount(&count)) != kKemOk) return kErrPaletteCount;
    bool found = false;
    // The host numbers its built-in palettes from 1, so the count itself is a valid index.
    for (int32_t i = 1; i <= count && !found; ++i) {
      KemSymbol name = 0;
      if (Note(s.palettes->GetBuiltInAt(i, &name)) != kKemOk) return kErrPaletteAt;
      if (name == wanted) {
        char text[256] = {};
        Note(s.types->SymbolToString(name, text, sizeof text));
        // Kept as text, not as a symbol, in the same form as the default "web216".
        options_.bmpPalette = text;
        options_.bmpPaletteIsMember = false;
        found = true;
      }
    }
    if (!found) return kErrNotBuiltIn;
  } else {
    FoundMember member;
    KemSymbol type = 0;
    const int32_t code = FindMember(s, palette, Symbol("type"), &member, &type, &state_.lastKemError);
    // Here the type property that cannot be read is -154, and one that is
    // no symbol -84.
    if (code == kErrTypeProperty) return kErrTypeSymbol;
    // The test above returns at once, so a -75 already given as -154 isn't changed a second time
    // to -84 here.
    if (code == kErrTypeSymbol) return kErrSymbolArgument;
    if (code != 0) return code;
    if (type != Symbol("palette")) return kErrNotPalette;
    // Only the reference is stored; the member object is released when this block ends.
    options_.bmpPaletteMember = member.ref;
  }

  int32_t dither = 0, compress = 0;
  if (!call.Integer(3, &dither)) return kErrNotNumber;
  if (dither != 0 && dither != 1) return kErrDither;
  // Each option is stored as soon as it passes its check, so a bad compress value still leaves the
  // new depth, palette and dither in force.
  options_.bmpDither = dither;
  if (!call.Integer(4, &compress)) return kErrNotNumber;
  if (compress != 0 && compress != 1) return kErrCompress;
  options_.bmpCompress = compress;
  return call.SetInteger(0) ? 0 : sandbox::kErrResultValue;
}

int32_t KeplexObject::ExportTextOptions(ScriptCall& call) {
  if (call.argCount() != 2) return sandbox::kErrArgumentCount;
  KeplexServices& s = services_;
  const KemValue* mode = call.Arg(1);
  int32_t valueType = 0;
  KemSymbol symbol = 0;
  if (!s.types || !mode || Note(s.types->ValueType(mode, &valueType)) != kKemOk || valueType != kTypeSymbol ||
      Note(s.types->ValueToSymbol(mode, &symbol)) != kKemOk) {
    return kErrSymbolArgument;
  }
  // "platformNative" means the same as "win" here. An unknown symbol returns -276 and leaves the
  // stored mode unchanged.
  if (symbol == Symbol("mac")) options_.linefeedMode = kLineBreakMac;
  else if (symbol == Symbol("win") || symbol == Symbol("platformNative")) options_.linefeedMode = kLineBreakWin;
  else if (symbol == Symbol("unix")) options_.linefeedMode = kLineBreakUnix;
  else return kErrLineBreak;
  return call.SetInteger(0) ? 0 : sandbox::kErrResultValue;
}

int32_t KeplexObject::LastKemError(ScriptCall& call) {
  // The mask clears bits 31 and 18, so the script never gets a negative number: 0x80040005 is
  // given as 5. The stored status stays whole.
  const int32_t masked = static_cast<int32_t>(static_cast<uint32_t>(state_.lastKemError) & 0x7FFBFFFFu);
  return call.SetInteger(masked) ? 0 : sandbox::kErrResultValue;
}

int32_t KeplexObject::LastOSError(ScriptCall& call) {
  return call.SetInteger(static_cast<int32_t>(state_.lastOSError)) ? 0 : sandbox::kErrResultValue;
}

int32_t KeplexObject::LastExportJpegError(ScriptCall& call) {
  // KeplexObject::Call clears this value before most methods, so it should be read before the next
  // export or option call.
  return call.SetInteger(lastExportJpegError_) ? 0 : sandbox::kErrResultValue;
}

int32_t KeplexObject::UseSharedChild(ScriptCall& call) { return sandbox::UseSharedChildMethod(call, &state_); }

int32_t KeplexObject::ShareChild(ScriptCall& call) { return sandbox::ShareChildMethod(call, &state_); }

// Answers 0 whatever the arguments are; none of them is read.
int32_t KeplexObject::Hub(ScriptCall& call) { return call.SetInteger(0) ? 0 : sandbox::kErrResultValue; }

}  // namespace keplex
