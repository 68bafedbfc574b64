/*
 * Builds a controller model whose requests and parameters come from two tables, so that controller
 * logic can run in tests over a fake port or none. The constructor sets up the queues first, then
 * the request packets bound to them, then the parameters bound to those packets, and each step
 * needs the one before it. Initialize then creates the logic and the capability object and
 * attaches them to the finished model. From there Process drives one tick: queues, parameter
 * decoding, logic. The remaining methods let a test look up a parameter, read it, or feed it a
 * byte as if the controller had sent it.
 */
#include "KontrolerVexo2TestModel.h"

#include <algorithm>
#include <string>

#include "KontrolerVexo2TestKinds.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/ArrayParams.h"
#include "core/link/BitParams.h"
#include "core/link/CustomByteParam.h"
#include "core/link/DateTimeParams.h"
#include "core/link/NumericParams.h"
#include "core/link/StringParams.h"
#include "core/link/VirtVexoParamBucket.h"

namespace kontroler2_test {

namespace {

using Request = vexo::IVexo2Host::Request;

// A request of constant bytes: address, command, sub-bytes, then zero
// bytes up to the payload length the controller expects of the command (the
// test model's requests carry no parameters).
struct RequestSpec {
  Request request;
  std::vector<std::uint8_t> bytes;
  std::size_t zeros;
  // Number of data bytes expected in the answer, not in the request. The fixture's DataLengthOf
  // returns the same lengths by command byte when it builds answers, so a change here has to be
  // made there too.
  int data_length;
  bool modifies_settings;
};

// Each request kind appears once, because the constructor stores packets by kind and a second row
// would replace the first. The two live-frame rows hold the same bytes and differ only in the
// queue they are sent through.
const RequestSpec kRequests[] = {
    {Request::kLiveFrameFast, {0xF0, 0x01, 0x01}, 0, 68, false},
    {Request::kLiveFrame, {0xF0, 0x01, 0x01}, 0, 68, false},
    {Request::kCommand5Image, {0xF0, 0x05, 0x00}, 0, 1021, true},
    {Request::kBootloaderInfo, {0xF0, 0x08, 0x08}, 0, 15, true},
    {Request::kMemoryImage, {0xF0, 0x0C, 0x00}, 0, 1021, false},
    {Request::kClearErrors, {0xF0, 0x10, 0x00}, 0, 0, true},
    {Request::kSettingsBlock, {0xF0, 0x1A}, 682, 0, true},
    {Request::kFactorySettings, {0xF0, 0x26}, 0, 1021, true},
    {Request::kLambdaKind, {0xF0, 0x39}, 1, 0, true},
    {Request::kInformationArea, {0xF0, 0x3B}, 255, 255, false},
};

enum class Kind {
  kOneByte,     // min, max, resolution
  kTwoByte,     // min, max, resolution
  kFourByte,    // min, max, resolution
  kSignedByte,  // min, max, resolution
  kByteTable,   // codes 0 to a (value = code); texts when b is 1
  kMultiBit,    // a bits, codes 0 to b
  kBit,         // with texts when a is 1
  kTimeRecord,
  kByteArray,  // count, resolution, offset; min, max in d, e
  kMapPoints,
  kWorkTimeView,  // the HHMMSS view of a raw seconds counter
};

// Selects the packet a parameter is built with. The constructor maps each value to a packet, and
// kNone to a null owner.
enum class Owner { kNone, kSettings, kInformationArea, kClearErrors, kLambdaKind, kValve };

// One table line that expands to a parameter for each number from first to last, both included.
// The row for 103 to 104, for example, gives two separate parameters with the same limits.
struct Row {
  int first;
  int last;  // rows may cover a run of numbers of the same kind
  Kind kind;
  // Their meaning depends on the kind, as noted beside each Kind value; positions a kind does not
  // use are filled with 0.
  double a, b, c, d, e;
  Owner owner;
};

// The parameters the controller logic reads and writes.
const Row kRows[] = {
    {1, 1, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kNone},
    {13, 13, Kind::kByteArray, 16, 1, 0, 0, 255, Owner::kNone},
    {20, 21, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kNone},
    {30, 30, Kind::kByteTable, 10, 0, 0, 0, 0, Owner::kNone},
    {31, 31, Kind::kByteTable, 0, 0, 0, 0, 0, Owner::kNone},
    {32, 32, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kNone},
    {35, 35, Kind::kTwoByte, 0, 5000, 1, 0, 0, Owner::kNone},
    {36, 36, Kind::kOneByte, 1, 12, 1, 0, 0, Owner::kNone},
    {37, 37, Kind::kOneByte, 1, 31, 1, 0, 0, Owner::kNone},
    {38, 38, Kind::kOneByte, 1, 24, 1, 0, 0, Owner::kNone},
    {39, 40, Kind::kOneByte, 0, 60, 1, 0, 0, Owner::kNone},
    {41, 42, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kNone},
    {45, 45, Kind::kByteTable, 10, 0, 0, 0, 0, Owner::kNone},
    {46, 46, Kind::kByteTable, 0, 1, 0, 0, 0, Owner::kNone},
    {47, 48, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kNone},
    {80, 80, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kNone},
    {101, 101, Kind::kByteTable, 6, 1, 0, 0, 0, Owner::kSettings},
    {102, 102, Kind::kByteTable, 3, 1, 0, 0, 0, Owner::kSettings},
    {103, 104, Kind::kTwoByte, 0, 20000, 1, 0, 0, Owner::kSettings},
    {105, 105, Kind::kSignedByte, 15, 100, 1, 0, 0, Owner::kSettings},
    {106, 106, Kind::kOneByte, 0, 2.55, 0.01, 0, 0, Owner::kSettings},
    {107, 107, Kind::kOneByte, 0.3, 2.55, 0.01, 0, 0, Owner::kSettings},
    {108, 108, Kind::kOneByte, 0, 1500, 10, 0, 0, Owner::kSettings},
    {109, 109, Kind::kTwoByte, 2, 1000, 0.5, 0, 0, Owner::kSettings},
    {110, 110, Kind::kOneByte, 0, 2550, 10, 0, 0, Owner::kSettings},
    {111, 111, Kind::kOneByte, 0, 25.5, 0.1, 0, 0, Owner::kSettings},
    {112, 112, Kind::kByteTable, 11, 1, 0, 0, 0, Owner::kSettings},
    {115, 115, Kind::kOneByte, 0, 2550, 10, 0, 0, Owner::kSettings},
    {116, 116, Kind::kOneByte, 0, 25.5, 0.1, 0, 0, Owner::kSettings},
    {117, 117, Kind::kTwoByte, 0, 20000, 1, 0, 0, Owner::kSettings},
    {118, 118, Kind::kSignedByte, -30, 100, 1, 0, 0, Owner::kSettings},
    {119, 119, Kind::kOneByte, 0, 100, 0.392, 0, 0, Owner::kSettings},
    {120, 120, Kind::kByteTable, 2, 1, 0, 0, 0, Owner::kLambdaKind},
    {121, 121, Kind::kOneByte, 0, 15, 0.058823, 0, 0, Owner::kSettings},
    {150, 153, Kind::kOneByte, 0, 5.1, 0.02, 0, 0, Owner::kSettings},
    {160, 160, Kind::kMultiBit, 8, 3, 0, 0, 0, Owner::kSettings},
    {161, 162, Kind::kByteTable, 7, 1, 0, 0, 0, Owner::kSettings},
    {163, 164, Kind::kByteTable, 4, 1, 0, 0, 0, Owner::kSettings},
    {170, 171, Kind::kMultiBit, 1, 1, 0, 0, 0, Owner::kSettings},
    {172, 176, Kind::kBit, 0, 0, 0, 0, 0, Owner::kSettings},
    {177, 177, Kind::kBit, 1, 0, 0, 0, 0, Owner::kSettings},
    {180, 180, Kind::kOneByte, 0, 25.5, 0.1, 0, 0, Owner::kSettings},
    {181, 181, Kind::kOneByte, 0, 2.55, 0.01, 0, 0, Owner::kSettings},
    {182, 182, Kind::kSignedByte, -128, 127, 1, 0, 0, Owner::kSettings},
    {220, 221, Kind::kBit, 0, 0, 0, 0, 0, Owner::kSettings},
    {222, 222, Kind::kMultiBit, 1, 1, 0, 0, 0, Owner::kSettings},
    {223, 223, Kind::kByteTable, -1, 1, 0, 0, 0, Owner::kSettings},
    {224, 224, Kind::kMultiBit, 1, -1, 0, 0, 0, Owner::kSettings},
    {226, 226, Kind::kOneByte, 0, 25.5, 0.1, 0, 0, Owner::kSettings},
    {300, 307, Kind::kSignedByte, -25, 25, 1, 0, 0, Owner::kSettings},
    {405, 405, Kind::kByteArray, 256, 0.01, 0, 0, 2.55, Owner::kSettings},
    {450, 459, Kind::kOneByte, 0, 25.5, 0.1, 0, 0, Owner::kSettings},
    {600, 604, Kind::kWorkTimeView, 0, 0, 0, 0, 0, Owner::kInformationArea},
    {610, 624, Kind::kTimeRecord, 0, 0, 0, 0, 0, Owner::kInformationArea},
    {630, 631, Kind::kBit, 0, 0, 0, 0, 0, Owner::kInformationArea},
    {640, 640, Kind::kOneByte, 0, 255, 1, 0, 0, Owner::kInformationArea},
    {1001, 1010, Kind::kTwoByte, 0, 99, 0.1, 0, 0, Owner::kNone},
    {1041, 1041, Kind::kOneByte, 0, 10, 0.0196, 0, 0, Owner::kNone},
    {1200, 1200, Kind::kMapPoints, 0, 0, 0, 0, 0, Owner::kNone},
    {1201, 1201, Kind::kBit, 0, 0, 0, 0, 0, Owner::kNone},
    {1202, 1202, Kind::kMapPoints, 0, 0, 0, 0, 0, Owner::kNone},
    {1203, 1203, Kind::kBit, 0, 0, 0, 0, 0, Owner::kNone},
    {1210, 1210, Kind::kByteArray, 338, 0.78125, -99.955, -100, 100, Owner::kSettings},
    {1211, 1211, Kind::kByteArray, 26, 1, -128, -100, 100, Owner::kSettings},
    {1215, 1215, Kind::kByteArray, 5, 1, -128, -128, 100, Owner::kSettings},
    {1310, 1310, Kind::kBit, 0, 0, 0, 0, 0, Owner::kValve},
    {1500, 1511, Kind::kBit, 2, 0, 0, 0, 0, Owner::kClearErrors},
    {1521, 1528, Kind::kBit, 2, 0, 0, 0, 0, Owner::kClearErrors},
};

// Lays out a request in sending order: the constant bytes, then the zeros, then the end mark. The
// settings block, for example, has 2 constant bytes and 682 zeros, so it comes to 684 assigned
// bytes.
void Compose(TVXTransmissionCombinedPacket_v2& packet, const std::vector<std::uint8_t>& bytes, std::size_t zeros,
             int dataLength) {
  packet.SetDataLength(dataLength);
  for (std::uint8_t byte : bytes) packet.AssignConstByte(byte);
  for (std::size_t i = 0; i < zeros; ++i) packet.AssignConstByte(0);
  packet.AssignEnd();
}

}  // namespace

TestModel::TestModel(boost::shared_ptr<TAVirtualVexoCommPort> port) : TVirtualVexoBase(port, "") {
  // The queue has to be replaced before any packet is made, since packets are constructed with the
  // pointer GetQueue returns, and MainQueue later casts that same pointer to this type.
  ReplaceQueue(std::make_unique<TVirtualVexoTransmissionQueue_v2>(this));
  fast_queue_ = std::make_unique<TVirtualVexoTransmissionQueue_v2>(this);
  // The fast queue gets a channel of its own on the same port. Without a port it is left with no
  // channel.
  if (port) {
    fast_channel_.reset(port->CreateChannel());
    fast_queue_->SetChannel(fast_channel_.get());
  }
  for (const RequestSpec& spec : kRequests) {
    // Only the fast live frame goes to the fast queue; the other requests share the main one.
    TVirtualVexoTransmissionQueue* queue = spec.request == Request::kLiveFrameFast ? fast_queue_.get() : GetQueue();
    auto packet = std::make_unique<TVXTransmissionCombinedPacket_v2>(queue, 10, spec.modifies_settings);
    Compose(*packet, spec.bytes, spec.zeros, spec.data_length);
    requests_[spec.request] = std::move(packet);
  }
  // This packet and the valve packet are kept outside the request map because no Request kind
  // names them. They serve only as owners of parameters.
  settings_packet_ = std::make_unique<TVXTransmissionCombinedPacket_v2>(GetQueue(), 10, true);
  Compose(*settings_packet_, {0xF0, 0x2B}, 1, 0);  // as the working-pressure write
  valve_packet_ = std::make_unique<TVXTransmissionCombinedPacket_v2>(GetQueue(), 10, false);
  Compose(*valve_packet_, {0xF0, 0x03}, 2, 0);

  // Runs after the packets exist, because the owners are looked up among them. The at() calls
  // throw if kRequests lacks a row for an owner used here.
  for (const Row& row : kRows) {
    for (int number = row.first; number <= row.last; ++number) {
      TVirtualVexoTransmissionPacket* owner = nullptr;
      switch (row.owner) {
        case Owner::kNone:
          break;
        case Owner::kSettings:
          owner = settings_packet_.get();
          break;
        case Owner::kInformationArea:
          owner = requests_.at(Request::kInformationArea).get();
          break;
        case Owner::kClearErrors:
          owner = requests_.at(Request::kClearErrors).get();
          break;
        case Owner::kLambdaKind:
          owner = requests_.at(Request::kLambdaKind).get();
          break;
        case Owner::kValve:
          owner = valve_packet_.get();
          break;
      }
      switch (row.kind) {
        case Kind::kOneByte:
          Add(std::make_unique<TVXPar_template1ByteParam>(owner, row.a, row.b, row.c), number);
          break;
        case Kind::kTwoByte:
          Add(std::make_unique<TVXPar_template2ByteParam>(owner, row.a, row.b, row.c), number);
          break;
        case Kind::kFourByte:
          Add(std::make_unique<TVXPar_template4ByteParam>(owner, row.a, row.b, row.c), number);
          break;
        case Kind::kSignedByte:
          Add(std::make_unique<TVXPar_template1ByteZnakParam>(owner, row.a, row.b, row.c), number);
          break;
        case Kind::kByteTable: {
          auto param = std::make_unique<TVXPar_template1ByteCustomStringParam>(owner, GetTranslator());
          // Codes run from 0 to a, and each stands for the value equal to it. Row 30 gets codes 0
          // to 10, row 31 only code 0, and row 223, with a of -1, none.
          for (int code = 0; code <= row.a; ++code) param->AddCode(static_cast<std::uint8_t>(code), code);
          if (row.b == 1) {
            // At least three texts are added, even where there are fewer codes. Text numbers are
            // one above the value: parameter 223 has no codes but still gets Par223_V1 to
            // Par223_V3 for values 0 to 2.
            for (int code = 0; code <= std::max(row.a, 2.0); ++code) {
              param->AddValueText("Par" + std::to_string(number) + "_V" + std::to_string(code + 1), code);
            }
          }
          Add(std::move(param), number);
          break;
        }
        case Kind::kMultiBit: {
          auto param =
              std::make_unique<TVXPar_templateMultiBitStringParam>(owner, static_cast<int>(row.a), GetTranslator());
          // Here b is the highest code and a only the width in bits. Row 160 is 8 bits wide but
          // knows just codes 0 to 3, while row 224, with b of -1, gets neither codes nor texts.
          for (int code = 0; code <= row.b; ++code) {
            param->AddCode(static_cast<std::uint8_t>(code), code);
            param->AddValueText("Par" + std::to_string(number) + "_V" + std::to_string(code + 1), code);
          }
          Add(std::move(param), number);
          break;
        }
        case Kind::kBit:
          // Zero gives a plain bit; 1 and 2 both give a bit with texts, and only 2 passes true as
          // the second argument, as the error rows from 1500 on do.
          if (row.a == 0) {
            Add(std::make_unique<TVXPar_template1BitParam>(owner, false), number);
          } else {
            Add(std::make_unique<TVXPar_template1BitStringParam>(owner, row.a == 2, GetTranslator()), number);
          }
          break;
        case Kind::kTimeRecord:
          // The row spans 610 to 624, but 613 needs a class of its own and 616 to 619 match
          // neither branch, so those four numbers stay unregistered.
          if (number == 613) {
            Add(std::make_unique<TVXPar_ObszarCzasDataZBlokadaZapisu>(owner), number);
          } else if (number <= 615 || number >= 620) {
            Add(std::make_unique<TVXPar_ObszarCzas>(owner), number);
          }
          break;
        case Kind::kByteArray:
          // An offset of 0 selects the class without one. The class with an offset takes it ahead
          // of the resolution, so c is passed before b.
          if (row.c == 0) {
            Add(std::make_unique<TVXPar_templateMultiByteParam>(owner, static_cast<int>(row.a), row.b, row.d, row.e),
                number);
          } else {
            Add(std::make_unique<TVXPar_templateMultiByteWithOffsetParam>(owner, static_cast<int>(row.a), row.c, row.b,
                                                                          row.d, row.e),
                number);
          }
          break;
        case Kind::kMapPoints:
          Add(std::make_unique<MapPointsParam>(), number);
          break;
        case Kind::kWorkTimeView: {
          // The raw seconds counter is not registered; its HHMMSS view is.
          auto counter = std::make_unique<TVXPar_template4ByteParam>(owner, 0, 4294967296.0, 0.5);
          // The view keeps working with the counter's address after the next line, because moving
          // the unique_ptr passes on ownership and leaves the object where it is.
          // GetWorkTimeCounter finds the counter under the number of its view.
          Add(std::make_unique<TVXParConv_SekNaHHMMSS>(counter.get(), 0), number);
          counters_[number] = std::move(counter);
          break;
        }
      }
    }
  }
  // Numbers the generation-2 table registers disabled.
  for (int number : {163, 164, 176}) GetBucket().DisableParam(Param(number));
}

// Members are destroyed in reverse order of declaration: the capability object and logic first,
// then the parameters, the counters they view, the packets, the fast queue and finally its
// channel. Reordering the members in the header would change this.
TestModel::~TestModel() = default;

// The bucket is given a bare pointer, while params_ owns the object and keeps it alive as long as
// the model. Growth of the vector moves only the owning pointers, so the registered address stays
// valid.
void TestModel::Add(std::unique_ptr<TVirtualVexoInternalParam> param, int number) {
  GetBucket().RegisterParam(param.get(), static_cast<unsigned>(number), "Par_" + std::to_string(number));
  params_.push_back(std::move(param));
}

void TestModel::Initialize(TInicjalizatorWersji* owner) {
  TVirtualVexoBase::Initialize(owner);
  // Existing objects are kept, which lets a capability object handed to SetUp survive. Both exist
  // before Attach runs, so GetKontrolerMarki is not null during it, though a new capability object
  // learns its model only afterwards.
  if (!logic_) logic_ = std::make_unique<TKontrolerVexo_v2>();
  if (!brand_) brand_ = std::make_unique<TKontrolerMarkiVexo_v2>();
  GetBucket().SetVirtualVexoAll(this);
  logic_->Attach(this, owner);
  brand_->SetVirtualVexo(this);
}

// A null argument, which is the default, clears the member so that Initialize creates the standard
// capability object.
void TestModel::SetUp(std::unique_ptr<TKontrolerMarkiVexo_v2> brand) {
  brand_ = std::move(brand);
  Initialize(nullptr);
}

// Decoding comes before the logic, so the logic works on values decoded in the same tick. Before
// SetUp there is no logic or capability object, and only the queues and the bucket run.
void TestModel::Process() {
  GetQueue()->Process();
  fast_queue_->Process();
  GetBucket().RefreshAll();
  GetBucket().DecodeAll();
  if (logic_) logic_->Process();
  if (brand_) brand_->Process();
}

// The fast queue belongs to this class and not to the base, so it is emptied and detached here.
// The logic closes its channel before the base disconnects.
bool TestModel::Disconnect() {
  fast_queue_->Clear();
  fast_queue_->SetChannel(nullptr);
  if (logic_) logic_->CloseChannel();
  return TVirtualVexoBase::Disconnect();
}

// The unchecked cast relies on the constructor having installed a queue of exactly this type.
TVirtualVexoTransmissionQueue_v2& TestModel::MainQueue() {
  return *static_cast<TVirtualVexoTransmissionQueue_v2*>(GetQueue());
}

// Only the pointer is of interest; the name and state are required by the call and dropped. The
// callers below dereference the result directly, so they need a registered number.
TVirtualVexoInternalParam* TestModel::Param(int number) {
  TVirtualVexoInternalParam* param = nullptr;
  bool taken = false;
  std::string name;
  unsigned char state = 0;
  GetBucket().GetParamInfo(static_cast<unsigned>(number), param, taken, name, state);
  return param;
}

// Throws std::bad_cast when the parameter is not of a scalar kind.
TAVirtualVexoScalarParam& TestModel::Scalar(int number) {
  return dynamic_cast<TAVirtualVexoScalarParam&>(*Param(number));
}

// Decodes first, so that bytes received since the last tick show in the result without a call to
// Process.
double TestModel::Value(int number, unsigned index) {
  Param(number)->DecodeRaw();
  return Scalar(number).GetValue(index);
}

// Differs from Param for disabled numbers: 163 is registered, so Param returns it, but it is not
// available.
bool TestModel::Available(int number) {
  return ParamExists(number);
}

// Each call decodes at once, so a value of several bytes fed this way passes through a mix of old
// and new bytes. The fixture's ReceiveRecord avoids that by storing all eleven bytes before a
// single decode.
void TestModel::Receive(int number, std::uint8_t byte, unsigned position) {
  auto& hard = dynamic_cast<TVirtualVexoHardParameter&>(*Param(number));
  hard.PutReceivedByte(position, byte);
  hard.DecodeRaw();
}

}  // namespace kontroler2_test
