// Imbrix's methods: the path methods, the folders and space of the cache
// media folder, image dimensions, the run frame's exchange and the hub.
#include <string>

#include "frame/kem_player.h"
#include "frame/kem_values.h"
#include "imbrix/image_sniffer.h"
#include "imbrix/script_object.h"
#include "sandbox/disk_space.h"
#include "sandbox/errors.h"
#include "sandbox/folders.h"
#include "sandbox/media_path.h"
#include "sandbox/obscured_path.h"
#include "sandbox/run_frame.h"

namespace imbrix {

namespace {

using sandbox::ScriptCall;

// Longest texts read from arguments.
constexpr size_t kPathArgumentLength = 680;
constexpr size_t kMessageLength = 255;

// Codes of this module's own methods.
constexpr int32_t kErrMessageText = -62;       // the user message cannot be read
// A method that fails to hand its text to the script reports this code too, not only one whose
// path could not be obscured.
constexpr int32_t kErrResultText = -67;        // the result's obscured path cannot be made
constexpr int32_t kErrEmptyMoviePath = -69;
constexpr int32_t kErrRemotePath = -78;        // the movie was played from an address
constexpr int32_t kErrPathText = -178;         // a path argument cannot be read
constexpr int32_t kErrUniqueArguments = -299;  // kpimUniqueFolderPath with more than one argument
constexpr int32_t kErrPlainPath = -245;        // kpimUserFileName of a plain path
constexpr int32_t kErrNoMovie = -342;
constexpr int32_t kErrHubCode = -50;           // the hub's operation code is no integer
constexpr int32_t kErrHubCell = -51;           // a cell's reference is no integer
constexpr int32_t kErrHubFetchCell = -149;     // ... for the fetch

// UniqueFolderPath passes this for reading and for writing, so the folder it hands out carries
// both kinds of grant in both directions.
constexpr uint8_t kBothGrants = sandbox::kGranted | sandbox::kGrantedThisRun;

// The folder and relative arguments at `first` and after it, resolved with
// the cache media folder as root: -178 when one is no text, -321 when they
// do not resolve, -211 when the result may not be used.
int32_t ResolveArguments(ScriptCall& call, int32_t first, const sandbox::PathKeys& keys, bool allowEmptyName,
                         sandbox::MediaPath* record, uint32_t* osError) {
  std::string folder, relative;
  // The two arguments must be neighbours: with `first` 1, the folder is argument 1 and the
  // relative name argument 2. Both are read before the disk is touched.
  if (!call.Text(first, kPathArgumentLength, &folder) || !call.Text(first + 1, kPathArgumentLength, &relative)) {
    return kErrPathText;
  }
  std::string cache;
  // The cache folder is the root for the resolution below, so a failure to get it ends the call
  // with its own code and leaves the record untouched.
  const int32_t cached = sandbox::GetCacheFolder(&cache, osError);
  if (cached != sandbox::kOk) return cached;
  const int32_t code =
      sandbox::ResolveAcceptedPath(folder, relative, keys, std::string_view(cache), allowEmptyName, record);
  // A refused path keeps its own code so that a script can tell it from a malformed one; every
  // other failure is folded into the single resolve code.
  if (code == sandbox::kErrNotAcceptable) return code;
  return code == sandbox::kOk ? code : sandbox::kErrResolveFailed;
}

bool BeginsWithAddress(const std::string& path) {
  return sandbox::HasPrefixIgnoringCase(path, "http://") || sandbox::HasPrefixIgnoringCase(path, "ftp://");
}

}  // namespace

// Nothing is left to set up here: CreateImbrixInstance has already made the object by the time a
// call can reach it.
int32_t ImbrixObject::New(ScriptCall&) { return 0; }

int32_t ImbrixObject::UserFileName(ScriptCall& call) {
  std::string text;
  if (!call.Text(0, kPathArgumentLength, &text)) return kErrPathText;
  sandbox::DecodedPath decoded;
  const int32_t code = sandbox::DecodePathText(text, state_.keys, &decoded);
  // Text that cannot be decoded keeps its own code. Any other failure, and text that decodes but
  // was a plain path, share -245 below, so the method answers only for obscured paths.
  if (code == sandbox::kErrUndecodable) return code;
  if (code != sandbox::kOk || !decoded.obscured) return kErrPlainPath;
  // The recheck works on the record in place, so `valid` must be read after it and not before.
  sandbox::RecheckMediaPath(&decoded.record, true);
  if (!decoded.record.valid) return sandbox::kErrNotAcceptable;
  // Only the file name goes back to the script; the folder it lies in stays hidden.
  return call.SetText(sandbox::FileName(decoded.record)) ? 0 : kErrResultText;
}

int32_t ImbrixObject::ImageDimensions(ScriptCall& call) {
  // The handler is global; an object given first is skipped: the three
  // arguments are the last three.
  const int32_t first = call.argCount() - 3;
  // Four arguments give `first` 1 and three give 0; two give -1 and are refused before an argument
  // is read at a negative position.
  if (first < 0) return sandbox::kErrArgumentCount;
  std::string message;
  // The message is read before the paths, so a call with both unreadable reports -62 and not -178.
  if (!call.Text(first + 2, kMessageLength, &message)) return kErrMessageText;
  sandbox::MediaPath record;
  int32_t code = ResolveArguments(call, first, state_.keys, false, &record, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  bool asked = false;
  // The question comes before the file is opened, so a declined import (-41) leaves without
  // reading a byte. `asked` decides below whether the list has three or four items.
  code = AskBeforeReading(message, &record, &asked);
  if (code != sandbox::kOk) return code;
  const std::string path = sandbox::FullPath(record);
  imbrix::ImageDimensions dimensions;
  code = SniffImageFile(path.c_str(), &dimensions, &state_.lastOSError);
  // Without a question, a failed read is simply the method's failure code. After a confirmed one
  // the list is still made, because its fourth item carries the grant the person has just given;
  // the failure code then stands in for width, height and depth alike.
  if (code != sandbox::kOk && !asked) return code;
  if (code != sandbox::kOk) dimensions = imbrix::ImageDimensions{code, code, code};
  sandbox::ResultList list(call, sandbox::kErrResultList);
  list.AddInteger(dimensions.width, kResultItemCodes);
  list.AddInteger(dimensions.height, kResultItemCodes);
  list.AddInteger(dimensions.depth, kResultItemCodes);
  if (asked) {
    std::string obscured;
    // The record's grants go into the text, including the read grants that AskBeforeReading set on
    // confirmation.
    if (sandbox::ObscureFullPath(path, record.readGrant, record.writeGrant, state_.keys, &obscured) != sandbox::kOk) {
      return sandbox::kErrObscureFailed;
    }
    list.AddText(obscured, kResultItemCodes);
  }
  return list.Give();
}

int32_t ImbrixObject::MoviePath(ScriptCall& call) {
  IKemPlayerServices* player = KemQuery<IKemPlayerServices>(call.callback(), IID_IKemPlayerServices);
  IKemMovie* movie = nullptr;
  // The missing interface is noted as a host error, while the method itself goes on to answer
  // -342, the same code as for a player without an active movie.
  if (!player) call.Note(kKemNoInterface);
  else call.Note(player->GetActiveMovie(&movie));
  if (player) player->Release();
  if (!movie) return kErrNoMovie;
  std::string path;
  KemSymbol pathName = 0;
  KemValue value{};
  KemResult status = call.Note(call.types()->StringToSymbol("pathName", &pathName));
  if (status == kKemOk) status = call.Note(movie->GetProperty(pathName, &value));
  // The movie is released whether or not the property was read; `value` holds its own result and
  // is released separately, only when the read succeeded.
  movie->Release();
  if (status == kKemOk) {
    char buffer[sandbox::kMaxPath + 2] = {};
    if (call.Note(call.types()->ValueToString(&value, buffer, sizeof buffer)) == kKemOk) path = buffer;
    call.types()->ValueRelease(&value);
  }
  // Failures of the symbol, the property or the conversion all leave `path` empty and end here;
  // the host's own code for them was passed to Note.
  if (path.empty()) return kErrEmptyMoviePath;
  if (BeginsWithAddress(path)) return kErrRemotePath;
  std::string obscured;
  // Both grants are 0: the script learns an obscured path to the movie but gains no right to read
  // or write through it.
  if (sandbox::ObscureFullPath(path, 0, 0, state_.keys, &obscured) != sandbox::kOk) return kErrResultText;
  return call.SetText(obscured) ? 0 : kErrResultText;
}

// Gives an obscured path to a folder below the cache folder. With one argument the folder's name
// is derived from that text and an existing folder is reused; with none a fresh folder is made.
int32_t ImbrixObject::UniqueFolderPath(ScriptCall& call) {
  if (call.argCount() > 1) return kErrUniqueArguments;
  std::string cache;
  int32_t code = sandbox::EnsureCacheFolder(&cache, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  std::string folder;
  bool exists = false;
  if (call.argCount() == 1) {
    std::string text;
    if (!call.Text(0, kPathArgumentLength, &text)) return kErrPathText;
    std::string name;
    code = sandbox::DerivedFolderName(text, state_.keys, &name);
    if (code != sandbox::kOk) return code;
    folder = cache + name + '\\';
    // The value passed in selects the mode and is replaced by the count of missing folders. A
    // count of 0 means the folder is there, so the room check and the creation below are both
    // skipped.
    int32_t missing = sandbox::kCountOnly;
    code = sandbox::CreateFolders(folder, std::string_view(cache), &missing, &state_.lastOSError);
    if (code != sandbox::kOk) return code;
    exists = missing == 0;
  }
  if (!exists) {
    // Room is checked before anything is created. The object passes itself as the space services,
    // which include the question for more space.
    code = sandbox::CheckRoomForFolder(*this, state_.keys.settings, &state_.lastOSError);
    if (code != sandbox::kOk) return code;
    // `folder` is still empty only when no name was given.
    if (folder.empty()) {
      code = sandbox::CreateUniqueFolder(cache, &folder, &state_.lastOSError);
    } else {
      // Starting from 0 instead of kCountOnly makes this second call create the folders that the
      // first one only counted.
      int32_t made = 0;
      code = sandbox::CreateFolders(folder, std::string_view(cache), &made, &state_.lastOSError);
    }
    if (code != sandbox::kOk) return code;
  }
  std::string obscured;
  if (sandbox::ObscurePath(folder, "", "", kBothGrants, kBothGrants, state_.keys, &obscured) != sandbox::kOk) {
    return sandbox::kErrCannotObscure;
  }
  return call.SetText(obscured) ? 0 : kErrResultText;
}

// Deleting and measuring share one path and differ only in the flag, so both take exactly two
// arguments and give a total.
int32_t ImbrixObject::SpaceTotal(ScriptCall& call, bool deleteContents) {
  if (call.argCount() != 2) return sandbox::kErrArgumentCount;
  std::string folder, relative;
  if (!call.Text(0, kPathArgumentLength, &folder) || !call.Text(1, kPathArgumentLength, &relative)) {
    return kErrPathText;
  }
  double total = 0;
  const int32_t code =
      sandbox::ScriptSpaceTotal(folder, relative, state_.keys, deleteContents, &total, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  // The total goes back as a float, since a script integer here has 32 bits and would end at
  // 2147483647.
  return call.SetFloat(total) ? 0 : sandbox::kErrResultValue;
}

int32_t ImbrixObject::DeleteContents(ScriptCall& call) { return SpaceTotal(call, true); }
int32_t ImbrixObject::SpaceUsed(ScriptCall& call) { return SpaceTotal(call, false); }

int32_t ImbrixObject::SpaceAllowed(ScriptCall& call) {
  double bytes = 0;
  const int32_t code = sandbox::SpaceAllowed(state_.keys.settings, &bytes, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  return call.SetFloat(bytes) ? 0 : sandbox::kErrResultValue;
}

int32_t ImbrixObject::SpaceAvailable(ScriptCall& call) {
  double bytes = 0;
  const int32_t code = sandbox::SpaceAvailable(state_.keys.settings, &bytes, &state_.lastOSError);
  if (code != sandbox::kOk) return code;
  return call.SetFloat(bytes) ? 0 : sandbox::kErrResultValue;
}

int32_t ImbrixObject::ShareChild(ScriptCall& call) { return sandbox::ShareChildMethod(call, &state_); }

int32_t ImbrixObject::UseSharedChild(ScriptCall& call) { return sandbox::UseSharedChildMethod(call, &state_); }

// Serves the object's row and the global row of the method table; each reports the state of
// whichever object receives the call.
int32_t ImbrixObject::LastKemError(ScriptCall& call) {
  return call.SetInteger(state_.lastKemError) ? 0 : sandbox::kErrResultValue;
}

int32_t ImbrixObject::LastOSError(ScriptCall& call) {
  // The system's code is unsigned and the script's integer signed, so large codes appear negative:
  // 0x80070005 is given as -2147024891.
  return call.SetInteger(static_cast<int32_t>(state_.lastOSError)) ? 0 : sandbox::kErrResultValue;
}

int32_t ImbrixObject::Hub(ScriptCall& call) {
  const int32_t count = call.argCount();
  if (count < 1) return sandbox::kErrArgumentCount;
  int32_t operation = 0;
  if (!call.Integer(0, &operation)) return kErrHubCode;
  // Operation codes are compared unsigned; a script passes one with its top bit set as a negative
  // integer, so -1 is compared as 4294967295.
  const uint32_t code = static_cast<uint32_t>(operation);
  int32_t result = 0;
  if (code == sandbox::kHubAskForSpace) {
    if (count != 1) return sandbox::kErrArgumentCount;
    result = AskForMoreSpace();
  } else if (code == sandbox::kHubPublish || code == sandbox::kHubFetch || code == sandbox::kHubChallenge) {
    const bool challenge = code == sandbox::kHubChallenge;
    // The challenge needs the expected word as a third argument; publish and fetch take just the
    // operation and the cell's reference.
    if (count != (challenge ? 3 : 2)) return sandbox::kErrArgumentCount;
    int32_t reference = 0;
    if (!call.Integer(1, &reference)) return code == sandbox::kHubFetch ? kErrHubFetchCell : kErrHubCell;
    int32_t expected = 0;
    if (challenge && !call.Integer(2, &expected)) return kErrHubCell;
    const uint32_t expectedWord = static_cast<uint32_t>(expected);
    // The null pointer marks the operations that have no expected word, which a word of 0 could
    // not do.
    result = hub_.HandleCellOperation(code, static_cast<uint32_t>(reference), challenge ? &expectedWord : nullptr);
  } else {
    return sandbox::kErrHubUnknown;
  }
  // The operation's outcome, even a failure code, is delivered as the integer result; returning 0
  // says only that this result was made.
  return call.SetInteger(result) ? 0 : sandbox::kErrResultValue;
}

}  // namespace imbrix
