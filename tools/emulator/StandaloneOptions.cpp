/*
 * Turns command-line arguments into a checked set of options, builds the emulated device from them
 * and words a one-line description. ParseStandaloneOptions reads the arguments first and applies
 * the rules that span several options once all are known, so their order on the command line
 * seldom matters. MakeStandaloneDevice and DescribeStandalone then work from the same options,
 * independently of each other. Bad input is reported by throwing std::invalid_argument with a
 * message that names the problem.
 */
#include "emulator/StandaloneOptions.h"

#include "emulator/FirmwareBootloader.h"
#include "emulator/Vexo2Controller.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace emulator {

// The ranges, defaults and fault kinds quoted here are repeated by hand from the parsing code and
// the option defaults, so a change there needs one here as well.
const char kStandaloneUsage[] =
    "Usage: vexo-emulator [options]\n"
    "Opens a pseudo-terminal, prints the path of its serial side and answers on it\n"
    "as an emulated controller until interrupted (Ctrl+C).\n"
    "\n"
    "  --device KIND          controller (default), bootloader, foreign, fast-probe, silent\n"
    "  --generation N         controller generation 2..9, sets the image length (default 2)\n"
    "  --firmware MAJOR.MINOR firmware version in the image (default: the generation, .0)\n"
    "  --probe-once           answer only the first copy of the identification probe\n"
    "  --foreign-bytes N      length of the foreign device's answer (default 20)\n"
    "  --fault KIND[:VALUE]   silence, late:MS, checksum, length:DELTA, garbage,\n"
    "                         split:BYTES, drop:BYTES\n"
    "  --fault-command CODE   apply the fault only to this command (decimal or 0x..)\n"
    "  --baud N               pace the line like a real one: N baud, 10 bits a byte\n"
    "  --one-wire             with --baud: do not hear what arrives while sending\n"
    "  --slice MS             with --baud: hand over what has crossed the line every\n"
    "                         MS milliseconds, in one piece, as a USB adapter does\n"
    "  --firmware-update      a controller bootloader that takes a firmware upload\n"
    "                         at the line's baud rate (instead of --device)\n"
    "  --engine               the controller idles an engine that takes an\n"
    "                         autocalibration\n"
    "  --help                 show this text\n";

namespace {

// Accepts a whole decimal or 0x-prefixed number within low and high, both included. "0x0C" gives
// 12, while "12ab" is refused because parsing stops before the end of the text.
long ParseNumber(std::string_view text, const std::string& what, long low, long high) {
  int base = 10;
  // std::from_chars does not understand a 0x prefix, so it is cut off and the base switched. A
  // bare "0x" is too short for this branch, parses as decimal, stops at the x and is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw std::invalid_argument(what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
                                ", not \"" + std::string(text) + "\"");
  }
  return value;
}

RecognitionDevice ParseDevice(const std::string& text) {
  if (text == "controller") return RecognitionDevice::kController;
  if (text == "bootloader") return RecognitionDevice::kBootloader;
  if (text == "foreign") return RecognitionDevice::kForeignDevice;
  if (text == "fast-probe") return RecognitionDevice::kFastProbeDevice;
  if (text == "silent") return RecognitionDevice::kSilence;
  throw std::invalid_argument("unknown device \"" + text + "\"");
}

// Splits the text at its first colon: "late:250" becomes kind "late" and value "250". Without a
// colon, substr takes the whole text as the kind.
Fault ParseFault(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  // Kept apart from the value because "late:" has a colon but an empty value. It passes the
  // missing-value test and is then refused by ParseNumber.
  const bool has_value = colon != std::string::npos;
  const std::string value = has_value ? text.substr(colon + 1) : std::string();
  auto need_value = [&](const std::string& what, long low, long high) {
    if (!has_value) throw std::invalid_argument("fault \"" + kind + "\" needs :" + what);
    return ParseNumber(value, what, low, high);
  };
  constexpr long kMaxDelayMs = 60000;
  constexpr long kMaxBytes = 4096;
  if (kind == "late") return Fault::Late(static_cast<platform::Tick>(need_value("MS", 1, kMaxDelayMs)));
  // The only fault value that may be negative, since it is a difference: "length:-2" is valid.
  if (kind == "length") return Fault::WrongLength(static_cast<int>(need_value("DELTA", -kMaxBytes, kMaxBytes)));
  if (kind == "split") return Fault::Split(static_cast<std::size_t>(need_value("BYTES", 1, kMaxBytes)));
  if (kind == "drop") return Fault::DropMidFrame(static_cast<std::size_t>(need_value("BYTES", 1, kMaxBytes)));
  // Kinds without a value are collected here first, so that one check can refuse input such as
  // "silence:5". An unknown kind leaves this empty and reaches the last throw, with or without a
  // value.
  std::optional<Fault> plain;
  if (kind == "none") plain = Fault{};
  if (kind == "silence") plain = Fault::Silence();
  if (kind == "checksum") plain = Fault::WrongChecksum();
  if (kind == "garbage") plain = Fault::LeadingGarbage({0x55, 0x00, 0xAA});
  if (plain && has_value) throw std::invalid_argument("fault \"" + kind + "\" takes no value");
  if (plain) return *plain;
  throw std::invalid_argument("unknown fault \"" + kind + "\"");
}

}  // namespace

StandaloneOptions ParseStandaloneOptions(const std::vector<std::string>& args) {
  StandaloneOptions options;
  options.script.name = "standalone";
  bool firmware_given = false;
  // Held back until the loop ends because --fault replaces the whole options.fault, which would
  // wipe out a command stored there earlier.
  std::optional<std::uint8_t> fault_command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Steps i onto the value, so the loop does not read it again as an option. Whatever follows is
    // taken, even text that starts with dashes. The reference stays valid because args is not
    // changed.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument elsewhere still throws even when help was
      // asked for.
      options.help = true;
    } else if (arg == "--device") {
      options.script.device = ParseDevice(value());
    } else if (arg == "--generation") {
      options.script.generation = static_cast<int>(ParseNumber(value(), "the generation", 2, 9));
    } else if (arg == "--firmware") {
      const std::string& text = value();
      // Splits at the first dot: "8.1" gives 8 and 1. "8.1.2" leaves "1.2" as the minor part and
      // "8." leaves nothing, and ParseNumber refuses both.
      const std::size_t dot = text.find('.');
      if (dot == std::string::npos)
        throw std::invalid_argument("the firmware version is MAJOR.MINOR, not \"" + text + "\"");
      options.script.firmware_major =
          static_cast<std::uint8_t>(ParseNumber(std::string_view(text).substr(0, dot), "the firmware major", 0, 255));
      options.script.firmware_minor =
          static_cast<std::uint8_t>(ParseNumber(std::string_view(text).substr(dot + 1), "the firmware minor", 0, 255));
      firmware_given = true;
    } else if (arg == "--probe-once") {
      options.script.probe_answer = ProbeAnswer::kOnce;
    } else if (arg == "--foreign-bytes") {
      options.script.foreign_answer_bytes =
          static_cast<std::size_t>(ParseNumber(value(), "the answer length", 5, 3000));
    } else if (arg == "--fault") {
      options.fault = ParseFault(value());
    } else if (arg == "--baud") {
      // The minimum of 300 keeps 0 free to mean that no pacing was asked for, which the checks
      // below and the other functions rely on.
      options.baud = static_cast<std::uint32_t>(ParseNumber(value(), "the baud rate", 300, 1000000));
    } else if (arg == "--firmware-update") {
      options.firmware_update = true;
    } else if (arg == "--engine") {
      options.engine = true;
    } else if (arg == "--one-wire") {
      options.one_wire = true;
    } else if (arg == "--slice") {
      options.slice_ms = static_cast<std::uint32_t>(ParseNumber(value(), "the slice", 1, 1000));
    } else if (arg == "--fault-command") {
      fault_command = static_cast<std::uint8_t>(ParseNumber(value(), "the command", 0, 255));
    } else {
      throw std::invalid_argument("unknown option \"" + arg + "\"");
    }
  }
  // These checks wait until all arguments are read, so --one-wire may stand before --baud.
  if (options.one_wire && options.baud == 0) throw std::invalid_argument("--one-wire needs --baud");
  if (options.slice_ms != 0 && options.baud == 0) throw std::invalid_argument("--slice needs --baud");
  // Lets the version follow the generation wherever that option stood: --generation 5 alone gives
  // firmware 5.0, since the minor part keeps its default.
  if (!firmware_given) options.script.firmware_major = static_cast<std::uint8_t>(options.script.generation);
  if (fault_command) options.fault.command = fault_command;
  return options;
}

std::unique_ptr<EmulatedDevice> MakeStandaloneDevice(const StandaloneOptions& options) {
  // A firmware update takes precedence over the script, so any --device choice is then not used.
  // The bootloader runs at the paced baud rate, or at 9600 without --baud.
  std::unique_ptr<EmulatedDevice> device =
      options.firmware_update ? std::make_unique<FirmwareBootloader>(options.baud != 0 ? options.baud : 9600)
                              : MakeDevice(options.script);
  device->SetFault(options.fault);
  if (options.engine) {
    // The cast gives null for a device that is not a Vexo2Controller or derived from it, such as
    // the bootloader or the silent line. The combination is thus refused here rather than during
    // parsing, and the unique_ptr frees the device when the throw leaves.
    auto* controller = dynamic_cast<Vexo2Controller*>(device.get());
    if (!controller) throw std::invalid_argument("--engine needs a controller");
    controller->AttachEngine();
  }
  return device;
}

std::string DescribeStandalone(const StandaloneOptions& options) {
  const RecognitionScript& script = options.script;
  std::string text;
  switch (script.device) {
    case RecognitionDevice::kController:
      text = "generation-" + std::to_string(script.generation) + " controller, firmware " +
             std::to_string(script.firmware_major) + "." + std::to_string(script.firmware_minor) + ", 9600 baud";
      break;
    case RecognitionDevice::kBootloader:
      text = "controller bootloader, 9600 baud";
      break;
    case RecognitionDevice::kForeignDevice:
      text = "foreign device answering " + std::to_string(script.foreign_answer_bytes) + " bytes, 9600 baud";
      break;
    case RecognitionDevice::kFastProbeDevice:
      text = "57600-baud device";
      break;
    case RecognitionDevice::kSilence:
      text = "nothing (silent line)";
      break;
  }
  // Replaces the text chosen from the script, just as the device itself is replaced. It has to
  // come before the additions below, which would otherwise be lost.
  if (options.firmware_update) text = "controller bootloader taking a firmware upload";
  if (script.probe_answer == ProbeAnswer::kOnce) text += ", answering the probe once";
  // The wire and slice notes sit inside this block because parsing accepts those options only with
  // a baud rate. A full example is "generation-2 controller, firmware 2.0, 9600 baud, line paced
  // at 9600 baud on one wire".
  if (options.baud != 0) {
    text += ", line paced at " + std::to_string(options.baud) + " baud";
    if (options.one_wire) text += " on one wire";
    if (options.slice_ms != 0) text += ", handed over every " + std::to_string(options.slice_ms) + " ms";
  }
  if (options.engine) text += ", idling an engine";
  if (options.fault.kind != FaultKind::kNone) {
    text += std::string(", fault: ") + FaultKindName(options.fault.kind);
    // The command is printed in decimal even if it was given in hexadecimal, so 0x0C appears as
    // 12.
    if (options.fault.command) text += " on command " + std::to_string(*options.fault.command);
  }
  return text;
}

}  // namespace emulator
