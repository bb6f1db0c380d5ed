// DialogProbe.m32: a module for the dialog scripts (tests/scripts/dialogs/)
// that shows the sandbox's dialogs as the media modules do, with the same
// resources, through the host's dialog service, and gives what they
// answered.
#include <string>

#include "frame/class_table.h"
#include "frame/interface_object.h"
#include "frame/kem_dialogs.h"
#include "frame/kem_registry.h"
#include "frame/kem_script.h"
#include "frame/kem_values.h"
#include "frame/module_entry.h"
#include "frame/registration.h"
#include "frame/script_result.h"
#include "platform/desktop_agent.h"
#include "sandbox/dialogs.h"
#include "sandbox/file_dialog.h"

namespace {

// Builds an object for scripts whose four methods each show one sandbox dialog. CreateProbe
// fetches the host's services into ProbeInstance; Call picks the dialog by the method's index,
// reads the arguments through the type services and passes the dialog service on to the sandbox
// function. The answer goes back as the call's result, an integer except when a file was chosen,
// which gives its path. The tables at the end tie class ids, interfaces, instance sizes and the
// create and destroy functions together for the module's exports.
constexpr KemGuid CLSID_ProbeRegister = {0x7D1B0C40, 0x2A51, 0x4C0E, {0x9B, 0x11, 0x3E, 0x62, 0x0A, 0x55, 0x10, 0x01}};
constexpr KemGuid CLSID_Probe = {0x7D1B0C41, 0x2A51, 0x4C0E, {0x9B, 0x11, 0x3E, 0x62, 0x0A, 0x55, 0x10, 0x01}};
constexpr uint32_t kProbeVersion = 0x01000000;

// The order of the methods is binding: Call receives a method's position in this list, from 0 for
// probeImport to 3 for probeSelectFile.
const char kProbeMethods[] =
    "modlet DialogProbe\n"
    "* probeImport string userMessage, string fileName, string folder\n"
    "* probePlaceOutside integer destinationExists, string fileName, string folder\n"
    "* probeSpace\n"
    "* probeSelectFile string folder, string name, string types, string userMessage, integer copy\n";

struct ProbeInstance {
  KemInstanceHeader header;
  IKemDesktopAgent* agent;
  IKemDialogs* dialogs;
  IKemTypeServices* types;
};

// Relies on header.callback being set already. It reports success even when a service was not
// found; a lack of type services shows later, when Call answers kKemNotImplemented.
KemResult KEM_CALL CreateProbe(void* instance) {
  auto* probe = static_cast<ProbeInstance*>(instance);
  IKemHostCallback* callback = probe->header.callback;
  probe->agent = KemQuery<IKemDesktopAgent>(callback, IID_IKemDesktopAgent);
  probe->dialogs = KemQuery<IKemDialogs>(callback, IID_IKemDialogs);
  probe->types = KemQuery<IKemTypeServices>(callback, IID_IKemTypeServices);
  platform::SetDesktopAgent(probe->agent);
  return kKemOk;
}

KemResult KEM_CALL DestroyProbe(void* instance) {
  auto* probe = static_cast<ProbeInstance*>(instance);
  // The platform layer was given the agent pointer, so it has to let go of it before the reference
  // is released.
  platform::SetDesktopAgent(nullptr);
  KemReleaseAndClear(probe->agent);
  KemReleaseAndClear(probe->dialogs);
  KemReleaseAndClear(probe->types);
  return kKemOk;
}

class Probe_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  KemResult KEM_CALL Call(KemCallRecord* call) override {
    auto* probe = static_cast<ProbeInstance*>(owner());
    // Text and the integer arguments go through the type services, so no method can run without
    // them.
    if (!call || !probe->types) return kKemNotImplemented;
    int32_t answer = 0;
    switch (call->methodIndex) {
      case 0:
        answer = sandbox::AskToImport(probe->dialogs, Text(probe, call, 0), Text(probe, call, 1), Text(probe, call, 2));
        break;
      case 1: {
        int32_t exists = 0;
        // A missing argument leaves 0, which means that the destination does not exist.
        if (call->argCount > 0) probe->types->ValueToInteger(&call->args[0], &exists);
        answer = sandbox::AskToPlaceOutside(probe->dialogs, exists != 0, Text(probe, call, 1), Text(probe, call, 2));
        break;
      }
      case 2: {
        // The bytes the allowance would grow by, or the question's code.
        sandbox::SpaceDialog question(probe->dialogs);
        double megabytes = 0;
        answer = question.AskForMegabytes(5.0, &megabytes);
        // An answer of 0 means that megabytes was filled in; 2.5 megabytes would give 2621440. Any
        // other answer is passed on as the code.
        if (answer == 0) answer = static_cast<int32_t>(megabytes * 1048576);
        break;
      }
      case 3:
        // Returns directly because SelectFile sets the result itself, which may be a text instead
        // of an integer.
        return SelectFile(probe, call);
      default:
        return kKemNotImplemented;
    }
    return kem::SetIntegerResult(probe->header.callback, answer, call) ? kKemOk : kKemNotImplemented;
  }

 private:
  // The types are words: "inclusions bmp gif", "exclusions .txt", or
  // empty. The result is the chosen path, or the code.
  static KemResult SelectFile(ProbeInstance* probe, KemCallRecord* call) {
    sandbox::FileSelection selection;
    selection.suggestedFolder = Text(probe, call, 0);
    selection.suggestedName = Text(probe, call, 1);
    const std::string types = Text(probe, call, 2);
    // Splits at blanks. For "inclusions bmp gif" the words start at 0, 11 and 15: the first sets
    // the mode, the others are added as types, and start then becomes 19, past the length of 18,
    // which ends the loop.
    for (size_t start = 0; start < types.size();) {
      size_t end = types.find(' ', start);
      if (end == std::string::npos) end = types.size();
      // Two blanks in a row give an empty word here, which is passed over.
      const std::string word = types.substr(start, end - start);
      if (word == "inclusions") selection.types.mode = sandbox::FileTypes::kInclusions;
      else if (word == "exclusions") selection.types.mode = sandbox::FileTypes::kExclusions;
      else if (!word.empty()) selection.types.types.push_back(word);
      start = end + 1;
    }
    selection.userMessage = Text(probe, call, 3);
    int32_t copy = 0;
    if (call->argCount > 4) probe->types->ValueToInteger(&call->args[4], &copy);
    selection.copy = copy != 0;
    std::string path;
    const int32_t answer = sandbox::SelectFile(probe->dialogs, selection, &path, nullptr);
    if (answer != 0) return kem::SetIntegerResult(probe->header.callback, answer, call) ? kKemOk : kKemNotImplemented;
    KemValue value{};
    if (probe->types->StringToValue(path.c_str(), &value) != kKemOk) return kKemNotImplemented;
    // The old result is released only once the new value exists, so a failed conversion leaves the
    // call's result as it was. The new value then belongs to the call and is not released here.
    probe->types->ValueRelease(&call->result);
    call->result = value;
    return kKemOk;
  }

  static std::string Text(ProbeInstance* probe, KemCallRecord* call, int32_t index) {
    // Starts out empty, so a missing argument reads the same as an empty text. There is room for
    // 1023 characters and the terminator.
    char buffer[1024] = "";
    if (index < call->argCount) probe->types->ValueToString(&call->args[index], buffer, sizeof buffer);
    return buffer;
  }
};

KemResult RegisterProbe(void*, IKemRegistryCache* cache, void* dictionary) {
  const kem::RegistryPut puts[] = {kem::MsgTablePut(kProbeMethods), kem::SafeForCorvanePut()};
  // The id must be the one kClasses lists for the script class, and the last number must match the
  // length of puts.
  return kem::RegisterEntry(cache, dictionary, CLSID_Probe, IID_IKemHmXScript, puts, 2);
}

using ProbeRegister_IKemRegister = kem::RegisterObject<RegisterProbe>;

const kem::InterfaceDef kRegisterInterfaces[] = {
    {IID_IKemRegister, kProbeVersion, kem::CreatorOf<IKemRegister, ProbeRegister_IKemRegister>()},
};
const kem::InterfaceDef kScriptInterfaces[] = {
    {IID_IKemHmXScript, kProbeVersion, kem::CreatorOf<IKemHmXScript, Probe_IKemHmXScript>()},
};
// The size in each row is that of the struct its create function casts the instance to, so the
// probe needs sizeof(ProbeInstance) where the register class does with the bare header.
const kem::ClassDef kClasses[] = {
    {CLSID_ProbeRegister, kProbeVersion, sizeof(KemInstanceHeader), kem::CreateNothing, kem::DestroyNothing,
     kRegisterInterfaces, 1},
    {CLSID_Probe, kProbeVersion, sizeof(ProbeInstance), CreateProbe, DestroyProbe, kScriptInterfaces, 1},
};
const kem::ClassTable kProbeClasses{kClasses, 2};

}  // namespace

KEM_DEFINE_MODULE_EXPORTS(kProbeClasses)
