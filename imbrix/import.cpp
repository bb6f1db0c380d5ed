// Importing a file into a cast member and linking a member to it, and the
// paths of the movie's cast libraries and linked members.
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/kem_cast.h"
#include "frame/kem_player.h"
#include "imbrix/host_refs.h"
#include "imbrix/line_ends.h"
#include "imbrix/script_object.h"
#include "platform/files.h"
#include "sandbox/disk_space.h"
#include "sandbox/errors.h"
#include "sandbox/folders.h"
#include "sandbox/media_path.h"
#include "sandbox/obscured_path.h"

namespace imbrix {

namespace {

using sandbox::ScriptCall;

// Codes of failed host calls, one for each step that makes one.
constexpr int32_t kErrNoCastServices = -7;
constexpr int32_t kErrMemberValue = -10;      // the argument names no member
constexpr int32_t kErrCastLib = -12;          // the member's cast library is not there
constexpr int32_t kErrMember = -21;           // the member is not there
constexpr int32_t kErrMemberType = -73;       // its type cannot be read
constexpr int32_t kErrScratchCastLib = -74;   // the scratch cast library cannot be added
constexpr int32_t kErrScratchMember = -75;    // its bitmap member cannot be made
constexpr int32_t kErrSetFileName = -83;      // the host does not take the file
constexpr int32_t kErrNoMediaServices = -117;
constexpr int32_t kErrGetImage = -118;        // the scratch member's image cannot be read
constexpr int32_t kErrSetImage = -120;        // the target does not take the image
constexpr int32_t kErrSetText = -121;         // the field does not take the text
constexpr int32_t kErrCastLibValue = -122;    // the argument names no cast library
constexpr int32_t kErrPathProperty = -160;    // a path property cannot be read
constexpr int32_t kErrNoMovie = -342;
// Codes of the methods.
constexpr int32_t kErrMessageText = -62;
constexpr int32_t kErrResultText = -67;
constexpr int32_t kErrCastLibIsMovie = -71;
constexpr int32_t kErrEmptyCastLibPath = -72;
constexpr int32_t kErrEmptyMemberPath = -76;
constexpr int32_t kErrRemotePath = -78;
constexpr int32_t kErrEmptyFile = -106;
constexpr int32_t kErrNotImportable = -127;   // neither bitmap nor field
constexpr int32_t kErrLinkOutside = -138;
constexpr int32_t kErrPathText = -178;
constexpr int32_t kErrTextMemory = -213;
constexpr int32_t kErrObscureResult = -320;
constexpr int32_t kErrNoRect = -333;
constexpr int32_t kErrNotARect = -334;
constexpr int32_t kErrEmptyRect = -335;

constexpr size_t kPathArgumentLength = 680;
constexpr size_t kMessageLength = 255;
// The scratch cast library a bitmap is imported through.
constexpr char kScratchCastLib[] = "kpex-bld";

KemSymbol Symbol(ScriptCall& call, const char* name) {
  KemSymbol symbol = 0;
  call.Note(call.types()->StringToSymbol(name, &symbol));
  return symbol;
}

bool BeginsWithAddress(const std::string& path) {
  return sandbox::HasPrefixIgnoringCase(path, "http://") || sandbox::HasPrefixIgnoringCase(path, "ftp://");
}

// A text property of a movie, cast library or member ("" when it has none).
template <class Object>
bool TextProperty(ScriptCall& call, Object* object, const char* name, std::string* out) {
  HeldValue value(call.types());
  if (call.Note(object->GetProperty(Symbol(call, name), value.get())) != kKemOk) return false;
  char buffer[sandbox::kMaxPath + 2] = {};
  if (call.Note(call.types()->ValueToString(value.get(), buffer, sizeof buffer)) != kKemOk) return false;
  *out = buffer;
  return true;
}

// The rectangle of a bitmap member must be there and hold pixels.
int32_t CheckImportedRect(ScriptCall& call, IKemMember* member) {
  HeldValue value(call.types());
  if (call.Note(member->GetProperty(Symbol(call, "rect"), value.get())) != kKemOk) return kErrNoRect;
  KemRect rect{};
  if (call.Note(call.types()->ValueToRect(value.get(), &rect)) != kKemOk) return kErrNotARect;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kErrEmptyRect;
  return sandbox::kOk;
}

int32_t SetFileName(ScriptCall& call, IKemMember* member, const std::string& path) {
  HeldValue value(call.types());
  if (call.Note(call.types()->StringToValue(path.c_str(), value.get())) != kKemOk) return kErrSetFileName;
  if (call.Note(member->SetProperty(Symbol(call, "fileName"), value.get())) != kKemOk) return kErrSetFileName;
  return sandbox::kOk;
}

// The member an argument names, and its type.
int32_t FindMember(ScriptCall& call, IKemCastServices* cast, IKemMovie* movie, const KemValue* argument,
                   Held<IKemMember>* member, std::string* type) {
  KemMemberRef ref{};
  if (!argument || call.Note(cast->MemberRefFromValue(argument, &ref)) != kKemOk) return kErrMemberValue;
  Held<IKemCastLib> lib;
  if (call.Note(cast->GetCastLib(movie, ref.castLib, lib.out())) != kKemOk || !lib) return kErrCastLib;
  if (call.Note(lib->GetMember(ref.member, member->out())) != kKemOk || !*member) return kErrMember;
  HeldValue value(call.types());
  if (call.Note((*member)->GetProperty(Symbol(call, "type"), value.get())) != kKemOk) return kErrMemberType;
  KemSymbol symbol = 0;
  char name[64] = {};
  if (call.Note(call.types()->ValueToSymbol(value.get(), &symbol)) != kKemOk ||
      call.Note(call.types()->SymbolToString(symbol, name, sizeof name)) != kKemOk) {
    return kErrMemberType;
  }
  *type = name;
  for (char& c : *type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return sandbox::kOk;
}

// The picture of the file, read by the host into a bitmap of a scratch
// cast library, handed to the target as its image; the scratch cast
// library goes again.
int32_t ImportBitmap(ScriptCall& call, IKemCastServices* cast, IKemMovie* movie, IKemMember* target,
                     const std::string& path) {
  int32_t number = 0;
  if (call.Note(cast->AddCastLib(movie, kScratchCastLib, &number)) != kKemOk) return kErrScratchCastLib;
  int32_t code = sandbox::kOk;
  {
    Held<IKemCastLib> lib;
    Held<IKemMember> scratch;
    int32_t slot = 0;
    if (call.Note(cast->GetCastLib(movie, number, lib.out())) != kKemOk || !lib) {
      code = kErrCastLib;
    } else if (call.Note(lib->NewMember(Symbol(call, "bitmap"), 1, &slot)) != kKemOk ||
               call.Note(lib->GetMember(slot, scratch.out())) != kKemOk || !scratch) {
      code = kErrScratchMember;
    } else {
      code = SetFileName(call, scratch.get(), path);
      if (code == sandbox::kOk) code = CheckImportedRect(call, scratch.get());
    }
    if (code == sandbox::kOk) {
      Held<IKemMediaServices> media(KemQuery<IKemMediaServices>(call.callback(), IID_IKemMediaServices));
      Held<IKemHandleServices> handles(KemQuery<IKemHandleServices>(call.callback(), IID_IKemHandleServices));
      void* block = nullptr;
      const KemSymbol image = Symbol(call, "image");
      const KemSymbol dib = Symbol(call, "winDIB");
      if (!media || !handles) {
        call.Note(kKemNoInterface);
        code = kErrNoMediaServices;
      } else if (call.Note(media->GetMedia(scratch.get(), image, dib, &block)) != kKemOk || !block) {
        code = kErrGetImage;
      } else if (call.Note(media->SetMedia(target, image, dib, block)) != kKemOk) {
        code = kErrSetImage;
      }
      if (block) handles->FreeHandle(block);
    }
  }
  call.Note(cast->RemoveCastLib(movie, kScratchCastLib));
  return code;
}

// The file's text, its line ends turned into carriage returns, as the
// field's text. The buffer comes from the host's memory.
int32_t ImportText(ScriptCall& call, sandbox::SpaceServices& memory, IKemMember* target, const std::string& path,
                   double size, uint32_t* osError) {
  // The length was measured from the file: it must fit a buffer at all.
  if (!(size >= 0) || size > 0x7ffffffe) return kErrTextMemory;
  const size_t length = static_cast<size_t>(size);
  char* text = static_cast<char*>(memory.TakeBuffer(length + 1));
  if (!text) return kErrTextMemory;
  int32_t code = sandbox::kOk;
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) {
    *osError = platform::LastError();
    code = sandbox::kErrFileNotFound;
  } else {
    const size_t read = std::fread(text, 1, length, file);
    std::fclose(file);
    text[ToCarriageReturns(text, read)] = '\0';
    HeldValue value(call.types());
    if (call.Note(call.types()->StringToValue(text, value.get())) != kKemOk ||
        call.Note(target->SetProperty(Symbol(call, "text"), value.get())) != kKemOk) {
      code = kErrSetText;
    }
  }
  memory.GiveBuffer(text);
  return code;
}

// The active movie, with a reference.
int32_t ActiveMovie(ScriptCall& call, Held<IKemMovie>* movie) {
  Held<IKemPlayerServices> player(KemQuery<IKemPlayerServices>(call.callback(), IID_IKemPlayerServices));
  if (!player) call.Note(kKemNoInterface);
  else call.Note(player->GetActiveMovie(movie->out()));
  return *movie ? sandbox::kOk : kErrNoMovie;
}

}  // namespace

int32_t ImbrixObject::AskBeforeReading(const std::string& message, sandbox::MediaPath* record, bool* asked) {
  *asked = false;
  if (record->readGrant & sandbox::kGrantedThisRun) return sandbox::kOk;
  const int32_t code = questions_.AskImportPermission(
      message, sandbox::FileName(*record), sandbox::FolderPart(*record) + sandbox::RelativePart(*record));
  if (code != sandbox::kOk) return code;
  record->readGrant = sandbox::kGranted | sandbox::kGrantedThisRun;
  *asked = true;
  return sandbox::kOk;
}

int32_t ImbrixObject::ImportOrLink(ScriptCall& call, bool link) {
  if (call.argCount() != 5) return sandbox::kErrArgumentCount;
  Held<IKemMovie> movie;
  int32_t code = ActiveMovie(call, &movie);
  if (code != sandbox::kOk) return code;
  std::string folder, relative, message;
  if (!call.Text(1, kPathArgumentLength, &folder) || !call.Text(2, kPathArgumentLength, &relative)) {
    return kErrPathText;
  }
  if (!call.Text(4, kMessageLength, &message)) return kErrMessageText;
  std::string cache;
  code = sandbox::GetCacheFolder(&cache, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  sandbox::MediaPath record;
  code = sandbox::ResolveAcceptedPath(folder, relative, state_.keys, std::string_view(cache), false, &record);
  if (code != sandbox::kOk) return code == sandbox::kErrNotAcceptable ? code : sandbox::kErrResolveFailed;
  const std::string path = sandbox::FullPath(record);

  sandbox::SpaceFigures figures;
  code = sandbox::CopyIntoSandbox(path, "", *this, state_.keys.settings, &figures, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  if (figures.size == 0) return kErrEmptyFile;
  const bool inMedia = record.placeFlags & sandbox::kInMediaFolder;
  if (link && !inMedia) return kErrLinkOutside;

  Held<IKemCastServices> cast(KemQuery<IKemCastServices>(call.callback(), IID_IKemCastServices));
  if (!cast) {
    call.Note(kKemNoInterface);
    return kErrNoCastServices;
  }
  Held<IKemMember> member;
  std::string type;
  code = FindMember(call, cast.get(), movie.get(), call.Arg(3), &member, &type);
  if (code != sandbox::kOk) return code;
  const bool bitmap = type == "bitmap";
  if (!link && !bitmap && type != "field") return kErrNotImportable;

  bool asked = false;
  code = AskBeforeReading(message, &record, &asked);
  if (code != sandbox::kOk) return code;

  if (link) {
    code = SetFileName(call, member.get(), path);
    if (code == sandbox::kOk && bitmap) code = CheckImportedRect(call, member.get());
  } else if (!bitmap) {
    code = ImportText(call, *this, member.get(), path, figures.size, &state_.lastOSError);
  } else if (inMedia) {
    code = ImportBitmap(call, cast.get(), movie.get(), member.get(), path);
  } else {
    // The host reads a private copy in a temporary media folder, never the
    // user's folder, so no member keeps the user's path; the copy goes
    // again at once.
    std::string unique, media;
    code = sandbox::CreateTempMediaFolder(&unique, &media, &state_.lastOSError);
    if (code == sandbox::kOk) {
      const std::string copy = media + sandbox::FileName(record);
      sandbox::SpaceFigures copied;
      code = sandbox::CopyIntoSandbox(path, copy, *this, state_.keys.settings, &copied, &state_.lastOSError);
      if (code == sandbox::kOk) code = ImportBitmap(call, cast.get(), movie.get(), member.get(), copy);
      sandbox::SpaceFigures removed;
      uint32_t ignored = 0;
      sandbox::MeasurePath(unique, true, &removed, &ignored);
    }
  }
  if (code != sandbox::kOk) return code;

  std::string obscured;
  if (sandbox::ObscureFullPath(path, record.readGrant, record.writeGrant, state_.keys, &obscured) != sandbox::kOk) {
    return kErrObscureResult;
  }
  sandbox::ResultList list(call, sandbox::kErrResultList);
  list.AddText(obscured, kResultItemCodes);
  if (figures.size <= 2147483647.0) list.AddInteger(static_cast<int32_t>(figures.size), kResultItemCodes);
  else list.AddFloat(figures.size, kResultItemCodes);
  return list.Give();
}

int32_t ImbrixObject::ImportMedia(ScriptCall& call) { return ImportOrLink(call, false); }
int32_t ImbrixObject::LinkMedia(ScriptCall& call) { return ImportOrLink(call, true); }

int32_t ImbrixObject::CastPath(ScriptCall& call, bool ofMember) {
  Held<IKemMovie> movie;
  int32_t code = ActiveMovie(call, &movie);
  if (code != sandbox::kOk) return code;
  std::string moviePath;
  if (!TextProperty(call, movie.get(), "pathName", &moviePath)) return kErrPathProperty;
  Held<IKemCastServices> cast(KemQuery<IKemCastServices>(call.callback(), IID_IKemCastServices));
  if (!cast) {
    call.Note(kKemNoInterface);
    return kErrNoCastServices;
  }
  std::string path;
  if (ofMember) {
    Held<IKemMember> member;
    std::string type;
    code = FindMember(call, cast.get(), movie.get(), call.Arg(0), &member, &type);
    if (code != sandbox::kOk) return code;
    if (!TextProperty(call, member.get(), "fileName", &path)) return kErrPathProperty;
    if (path.empty()) return kErrEmptyMemberPath;
  } else {
    int32_t number = 0;
    const KemValue* argument = call.Arg(0);
    if (!argument || call.Note(cast->CastLibFromValue(argument, &number)) != kKemOk) return kErrCastLibValue;
    Held<IKemCastLib> lib;
    if (call.Note(cast->GetCastLib(movie.get(), number, lib.out())) != kKemOk || !lib) return kErrCastLib;
    if (!TextProperty(call, lib.get(), "pathName", &path)) return kErrPathProperty;
    if (path.empty()) return kErrEmptyCastLibPath;
    if (sandbox::HasPrefixIgnoringCase(path, moviePath) && path.size() == moviePath.size()) return kErrCastLibIsMovie;
  }
  if (BeginsWithAddress(path)) return kErrRemotePath;
  std::string obscured;
  if (sandbox::ObscureFullPath(path, 0, 0, state_.keys, &obscured) != sandbox::kOk) return kErrResultText;
  return call.SetText(obscured) ? 0 : kErrResultText;
}

int32_t ImbrixObject::CastLibPath(ScriptCall& call) { return CastPath(call, false); }
int32_t ImbrixObject::CastMemberPath(ScriptCall& call) { return CastPath(call, true); }

}  // namespace imbrix
