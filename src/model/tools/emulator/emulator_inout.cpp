/*
 * Reads, checks and writes the emulator's audio settings, and fills the stereo input block for the
 * audio side. Loading has two passes: lines are first matched to keys, then the resulting values
 * are range-checked, so the order of lines in the file does not matter to the checks. Replaced
 * values are gathered in Problems, under the key and with the text the file held. ReadInputBlock
 * works in place on ownL_ and ownR_ and carries tonePhase and the random generator from one block
 * to the next.
 */
#include "emulator_inout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/unread_lines.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "core/document/user_file_guard.h"
#include "core/support/helpers.h"
#include "core/support/angles.h"
#include "core/document/key_list_writers.h"

namespace {

// The values replaced on reading, each named as the file holds it (else as
// read, when the key was not in the file).
struct Problems {
  std::vector<std::string>* list;
  std::map<std::string, std::string, std::less<>> held;  // key -> value text
  // Must see the line before a reader cuts it. The key runs from the first non-blank to the '=',
  // so " fs_=4000" is held under "fs_"; a line without '=' is skipped, and a repeated key keeps
  // its last text.
  void Hold(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    const std::size_t eq = line.find('=');
    if (start == std::string_view::npos || eq == std::string_view::npos || eq < start) return;
    held[std::string(line.substr(start, eq - start))] = HeldValueText(line);
  }
  // The held text wins over the formatted value, because a number too large for its type has
  // already been changed by the time it is checked. Without a list nothing is recorded, but the
  // callers still mend the value.
  void Add(const std::string& key, const std::string& value, const std::string& used) const {
    if (!list) return;
    const auto found = held.find(key);
    list->push_back(RefusedTextNote(key, found != held.end() ? found->second : value, used));
  }
  // One value of a key that holds several (the output channels).
  void AddOneOf(const std::string& key, const std::string& value, const std::string& used) const {
    // The held text would be the whole list of channels here, so the single refused value is named
    // instead.
    if (list) list->push_back(RefusedTextNote(key, value, used));
  }
};

// True when a reader took the line, which tells the caller to go on to the next one. The prefix is
// what keeps the same field names of the three back ends apart.
bool LoadBackend(std::string& line, const std::string& prefix, EmuBackendSettings& b) {
  if (ReadKeyInt(line, prefix + "inDeviceNum", b.inDeviceNum) ||
      ReadKeyInt(line, prefix + "outDeviceNum", b.outDeviceNum) ||
      ReadKeyInt(line, prefix + "bufSize", b.bufSize) || ReadKeyDouble(line, prefix + "minLatency", b.minLatency) ||
      ReadKeyInt(line, prefix + "inputPair", b.inputPair) || ReadKeyInt(line, prefix + "nBufs", b.nBufs))
    return true;
  return ReadKeyInts(line, prefix + "outPhyCh", b.outPhyCh);
}

void CheckBackend(EmuBackendSettings& b, const std::string& prefix, int minBlock, const Problems& p) {
  // The clamp comes first, so a size of 0 or below is raised to minBlock before it is rounded. The
  // upper bound 8192 equals kMaxBlock, the length of the input and output buffers.
  const int block = PowerOfTwoAtMost(std::clamp(b.bufSize, minBlock, 8192));
  if (block != b.bufSize) {
    p.Add(prefix + "bufSize", FmtInt(b.bufSize).str(), FmtInt(block).str());
    b.bufSize = block;
  }
  if (b.nBufs < 3 || b.nBufs > 9) {
    const int used = std::clamp(b.nBufs, 3, 9);
    p.Add(prefix + "nBufs", FmtInt(b.nBufs).str(), FmtInt(used).str());
    b.nBufs = used;
  }
  // A channel out of range is unassigned rather than moved to the nearest one: 20 becomes -1, not
  // 17. The limit 17 is the last index of the 18 output channels.
  for (int& ch : b.outPhyCh) {
    if (ch < -1 || ch > 17) {
      p.AddOneOf(prefix + "outPhyCh", FmtInt(ch).str(), "-1");
      ch = -1;
    }
  }
  // Pair p stands for inputs 2p+1 and 2p+2, so the highest pair, 14, means inputs 29 and 30.
  if (b.inputPair < 0 || b.inputPair > 14) {
    p.Add(prefix + "inputPair", FmtInt(b.inputPair).str(), "0");
    b.inputPair = 0;
  }
  // NaN compares false with both limits and would slip through the range test below, so it is
  // caught first. Infinities also take the default 500 instead of the nearest limit.
  if (!std::isfinite(b.minLatency)) {
    p.Add(prefix + "minLatency", FmtE9(b.minLatency).str(), FmtE9(500).str());
    b.minLatency = 500;
  } else if (b.minLatency < 10 || b.minLatency > 1000) {
    const double used = std::clamp(b.minLatency, 10.0, 1000.0);
    p.Add(prefix + "minLatency", FmtE9(b.minLatency).str(), FmtE9(used).str());
    b.minLatency = used;
  }
  // The pointer serves both fields with one check and also tells which key to name. The upper end
  // is left alone here, since it depends on how many devices are present.
  for (int* device : {&b.inDeviceNum, &b.outDeviceNum}) {
    if (*device < 0) {
      p.Add(prefix + (device == &b.inDeviceNum ? "inDeviceNum" : "outDeviceNum"), FmtInt(*device).str(), "0");
      *device = 0;
    }
  }
}

void SaveBackend(std::ostream& out, const std::string& prefix, const EmuBackendSettings& b, bool jack,
                 bool wave) {
  const std::string key = ' ' + prefix;
  WriteKeyInt(out, key + "inDeviceNum", b.inDeviceNum);
  WriteKeyInt(out, key + "outDeviceNum", b.outDeviceNum);
  WriteKeyInt(out, key + "bufSize", b.bufSize);
  // The wave back end stores its queue length where the others store a latency. A key left out
  // here keeps whatever value the object has when the file is loaded.
  if (wave) WriteKeyInt(out, key + "nBufs", b.nBufs);
  else WriteKeyE9(out, key + "minLatency", b.minLatency);
  if (jack) WriteKeyInt(out, key + "inputPair", b.inputPair);
  WriteKeyBlankAfter(out, key + "outPhyCh", b.outPhyCh, [](int ch) { return FmtInt(ch); });
}

}  // namespace

// The input buffers get their full length once, so ReadInputBlock needs no allocation on the audio
// side.
TEmulatorInOut::TEmulatorInOut() : ownL_(kMaxBlock), ownR_(kMaxBlock) {
  mmeio.bufSize = 8192;
  mmeio.outPhyCh.fill(-1);
}

void TEmulatorInOut::LoadSettings(std::istream& in, std::vector<std::string>* problemList) {
  ForgetCutTrail();
  Problems p{problemList, {}};
  std::string line;
  // Gain and margin are read into plain copies and stored after their checks, so the audio side
  // cannot pick up a value that is out of range.
  double storedGain = gain.load();
  int margin = fftCausalMargin.load();
  // The rate as the file writes it: past the int range it reads as the
  // largest int, and the warning names what the file holds.
  std::string fsText;
  bool closed = false;
  GivenKeys keys;
  // The assignment inside the condition records why the loop ended: closed stays false when the
  // lines run out before a "}" in the first column.
  while (ReadLine(in, line) && !(closed = line.starts_with("}"))) {
    keys.See(in, line);
    std::string text;
    // The value's text is taken before a read cuts the line.
    p.Hold(line);
    if (KeyMatches(line, "fs_")) {
      // For "fs_=4000" this leaves "=4000", and the next step "4000", which the warning quotes.
      std::string_view value = TrimmedBlanks(line).substr(3);  // after "fs_"
      if (value.starts_with('=')) value.remove_prefix(1);
      fsText = TrimmedBlanks(value);
      ReadKeyInt(line, "fs_", fs_);
      continue;
    }
    if (ReadKeyInts(line, "release", release) || ReadKeyInt(line, "waveAccess", waveAccess) ||
        ReadKeyInt(line, "fftCausalMargin", margin) ||
        ReadKeyDouble(line, "gain", storedGain) || ReadKeyInt(line, "emulatorInput", emulatorInput))
      continue;
    if (ReadKeyString(line, in, "fileName", text)) {
      fileName = text;
      continue;
    }
    if (ReadKeyInt(line, "sampleFormat", sampleFormat)) continue;
    if (LoadBackend(line, "mmeio.", mmeio) || LoadBackend(line, "padsio.", padsio) ||
        LoadBackend(line, "paasio.", paasio))
      continue;
  }
  keys.NoteAll();
  // A file cut short (a partial copy, a full disk) holds only what came
  // before the cut; the rest keep their values, which the warning says.
  if (!closed && problemList) problemList->push_back(EndsEarlyNote(kEndsEarlyNote, LinesRead(in)));
  if (waveAccess < 0 || waveAccess > 2) {
    p.Add("waveAccess", FmtInt(waveAccess).str(), "1");
    waveAccess = 1;
  }
  // A rate out of range falls back to 44100, not to the nearest limit: 4000 does not become 8000.
  if (fs_ < 8000 || fs_ > 384000) {
    p.Add("fs_", fsText.empty() ? FmtInt(fs_).str() : fsText, "44100");
    fs_ = 44100;
  }
  if (margin < 128 || margin > 2048) {
    const int used = std::clamp(margin, 128, 2048);
    p.Add("fftCausalMargin", FmtInt(margin).str(), FmtInt(used).str());
    margin = used;
  }
  fftCausalMargin.store(margin);
  if (emulatorInput < 0 || emulatorInput > 2) {
    p.Add("emulatorInput", FmtInt(emulatorInput).str(), FmtInt(static_cast<int>(EmuInput::Device)).str());
    emulatorInput = static_cast<int>(EmuInput::Device);
  }
  if (sampleFormat < 0 || sampleFormat > 3) {
    p.Add("sampleFormat", FmtInt(sampleFormat).str(), "2");
    sampleFormat = 2;
  }
  // As with the latency, NaN must be caught before the range test. A finite gain of 0 or below is
  // raised to 1e-10.
  if (!std::isfinite(storedGain)) {
    p.Add("gain", FmtE9(storedGain).str(), FmtE9(1).str());
    storedGain = 1;
  } else if (storedGain < 1e-10 || storedGain > 1e10) {
    // The window edits the gain in dB, -200 to 200.
    const double used = std::clamp(storedGain, 1e-10, 1e10);
    p.Add("gain", FmtE9(storedGain).str(), FmtE9(used).str());
    storedGain = used;
  }
  gain.store(storedGain);
  // The three back ends are checked whichever one is chosen, so switching later finds usable
  // settings. The smallest block is 256 for the wave back end and 64 for the others.
  CheckBackend(mmeio, "mmeio.", 256, p);
  CheckBackend(padsio, "padsio.", 64, p);
  CheckBackend(paasio, "paasio.", 64, p);
  // A stored wave back end is read back as ALSA; only JACK streams other
  // formats than 16-bit integers.
  if (waveAccess == 0) waveAccess = 1;
  // Relies on waveAccess being settled above. This change is not reported as a problem.
  if (waveAccess != 2) sampleFormat = 0;
}

// The names must match those LoadSettings looks for, and the closing brace must stand in the first
// column, or the next load reports that the file ends early.
void TEmulatorInOut::SaveSettings(std::ostream& out) const {
  out << "EmulatorIOSettings\n{\n";
  WriteKeyInts(out, " release", release);
  WriteKeyInt(out, " waveAccess", waveAccess);
  WriteKeyInt(out, " fs_", fs_);
  WriteKeyInt(out, " fftCausalMargin", fftCausalMargin.load());
  WriteKeyInt(out, " emulatorInput", emulatorInput);
  WriteKeyE9(out, " gain", gain.load());
  WriteKeyString(out, " fileName", fileName, " ");
  WriteKeyInt(out, " sampleFormat", sampleFormat);
  SaveBackend(out, "padsio.", padsio, false, false);
  SaveBackend(out, "paasio.", paasio, true, false);
  SaveBackend(out, "mmeio.", mmeio, false, true);
  out << "}\n";
}

// With File input the rate is that of the last file opened, so Start has to open the file before
// the back end asks for it.
int TEmulatorInOut::GetSampleRate() const {
  return emulatorInput == static_cast<int>(EmuInput::File) ? fileFs : fs_;
}

// Any value other than 0 and 2 selects ALSA. The reference is to the stored settings, so changes
// made through it are saved.
EmuBackendSettings& TEmulatorInOut::activeBackend() {
  return waveAccess == 0 ? mmeio : waveAccess == 2 ? paasio : padsio;
}

const EmuBackendSettings& TEmulatorInOut::activeBackend() const {
  return waveAccess == 0 ? mmeio : waveAccess == 2 ? paasio : padsio;
}

int TEmulatorInOut::GetBlockSize() const {
  // Relaxed order is enough, as the count stands alone and announces no other data.
  const int frames = blockFrames.load(std::memory_order_relaxed);
  return frames > 0 ? frames : activeBackend().bufSize;
}

void TEmulatorInOut::ZeroInput() {
  std::fill(ownL_.begin(), ownL_.end(), 0.0);
  std::fill(ownR_.begin(), ownR_.end(), 0.0);
}

// With Device input the samples already in the buffers are kept and the noise is added to them, so
// the back end must write a fresh block before each call.
void TEmulatorInOut::ReadInputBlock(int n) {
  n = std::clamp(n, 0, kMaxBlock);
  double* l = ownL_.data();
  double* r = ownR_.data();
  if (emulatorInput == static_cast<int>(EmuInput::File)) {
    // The acquire pairs with the store in Start, so a reader that is seen here is fully built.
    EmuFileInput* source = file.load(std::memory_order_acquire);
    // Clamping the count keeps the fills below inside the buffers. If 500 of 512 frames come, 12
    // are counted as missing and frames 500 to 511 are silent; with no reader the block is silent
    // and nothing is counted.
    const int got = source ? std::clamp(source->Take(l, r, n), 0, n) : 0;
    if (source && got < n) missingFrames.fetch_add(n - got, std::memory_order_relaxed);
    std::fill(l + got, l + n, 0.0);
    std::fill(r + got, r + n, 0.0);
  } else if (emulatorInput == static_cast<int>(EmuInput::Calibration)) {
    const double fs = GetSampleRate();
    // The phase advance per frame in radians: at 44100 Hz the 1000 Hz tone moves on by about
    // 0.1425.
    const double step[3] = {100 / fs * kTwoPiRounded, 1000 / fs * kTwoPiRounded,
                            5000 / fs * kTwoPiRounded};
    for (int k = 0; k < n; ++k) {
      double sum = 0;
      for (int t = 0; t < 3; ++t) {
        double& phase = tonePhase[static_cast<std::size_t>(t)];
        phase += step[t];
        // One subtraction is enough while a step is below a full turn, which holds for the 5000 Hz
        // tone at any rate above 5000 Hz. The phase outlives the block, so the tones run on
        // without a click.
        if (phase > kTwoPiRounded) phase -= kTwoPiRounded;
        sum += std::sin(phase);
      }
      // Three sines of amplitude 1000 add up to at most 3000 in 16-bit units.
      l[k] = r[k] = 1000 * sum;
    }
  }
  for (int k = 0; k < n; ++k) {
    // kNoiseStep is 0.05 / 32767, so a draw of 0 gives -0.025 and one of 32767 gives +0.025. Both
    // channels get the same noise.
    const double d = random.Next() * kNoiseStep - 0.025;
    l[k] += d;
    r[k] += d;
  }
}
