// The generation-4 model: its parameters, list entries and packets.
#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen4/Gen4Fixture.h"

namespace {

using namespace gen4_test;
using vexo::gen4::AdapterPacket;
using P4 = vexo::gen4::Packet;
using P2 = vexo::gen2::Packet;

// The fixture's model must report 4.0 as parameter 1. Comparing type_index values of the
// dereferenced pointers checks the exact dynamic class, so an object of a class derived further
// would fail here where a dynamic_cast would pass.
TEST_F(Gen4Test, ModelIsGenerationFourWithItsOwnLogicAndBrandObject) {
  EXPECT_DOUBLE_EQ(Value(1), 4.0);
  EXPECT_EQ(std::type_index(typeid(*model_->GetKontroler())), std::type_index(typeid(TKontrolerVexo_v4)));
  EXPECT_EQ(std::type_index(typeid(*model_->GetKontrolerMarki())), std::type_index(typeid(TKontrolerMarkiVexo_v4)));
  // The generation-4 accessor must hand out the very object the general one does; a second logic
  // object would split the state between them.
  EXPECT_EQ(model_->GetKontroler4(), model_->GetKontroler());
}

// Nine numbers are spot-checked, not the whole set. Each is looked up through the bucket and must
// lead to the same object the fixture's Param() finds.
TEST_F(Gen4Test, FiftyParametersAreRegisteredUnderTheirNumbersAndNames) {
  const struct {
    int number;
    const char* name;
  } spots[] = {
      {650, "Par_OBD_NTC_MILStatus"},
      {655, "Par_OBD_Obroty"},
      {684, "Par_OBD_WymaganaAktualizacjaFirmwareAdaptera"},
      {705, "Par_TabAdrMapyKorekcjiWtr"},
      {721, "Par_CzasTrwaniaZubozeniaOdNaglegoSpadkuMocy"},
      {751, "Par_MapaKorekcjiOBD_Bank2"},
      {804, "Par_Sterownik_LFTB2"},
      {2018, "Par_Wtrysk_WtryskiwaczeGazoweBank8"},
      {2112, "Par_AdapterOBD_WersjaPCB"},
  };
  for (const auto& spot : spots) {
    // Starts as null so that a lookup that sets nothing cannot match a registered parameter by
    // chance.
    TVirtualVexoInternalParam* param = nullptr;
    bool taken = false;
    std::string name;
    unsigned char state = 0;
    model_->GetBucket().GetParamInfo(static_cast<unsigned>(spot.number), param, taken, name, state);
    EXPECT_EQ(param, Param(spot.number)) << spot.number;
    EXPECT_EQ(name, spot.name) << spot.number;
  }
  // The value counts fix the size of the table writes: 256 and 61 values give the requests of 259
  // and 64 bytes expected in the settings-write test.
  EXPECT_EQ(Scalar(705).GetValueCount(), 256u);
  EXPECT_EQ(Scalar(706).GetValueCount(), 61u);
  EXPECT_EQ(Scalar(750).GetValueCount(), 240u);
  EXPECT_EQ(Text(2100), "VEXO-OBD Adapter");
}

TEST_F(Gen4Test, ListEntriesOfSensorsAndInjectors) {
  // A cast to a reference throws std::bad_cast when the parameter has no text list, so the test
  // fails here and not on a null pointer.
  auto& sensor = dynamic_cast<TVirtualVexoParamWithString&>(*Param(160));
  const struct {
    double value;
    const char* text;
  } sensors[] = {{4, "WPG1"}, {5, "WPG2"}, {6, "WPG4"}, {7, "WPGH 1"}, {8, "WPGH 2"}, {9, "WPG 20K"}};
  for (const auto& s : sensors) EXPECT_EQ(sensor.GetTextOfValue(s.value), s.text);
  // Code 27 is WPG4.
  for (int bit = 0; bit < 8; ++bit) Hard(160).PutReceivedBitValue(static_cast<unsigned>(bit), (27 >> bit) & 1);
  // 27 is 16 + 8 + 2 + 1, so bits 0, 1, 3 and 4 arrive set. The value read back is the list entry
  // 6, whose text is WPG4 in the table above, and not the raw code.
  EXPECT_DOUBLE_EQ(Value(160), 6.0);

  auto& injector = dynamic_cast<TVirtualVexoParamWithString&>(*Param(112));
  EXPECT_EQ(injector.GetTextOfValue(14), "Lovato JLP 4");
  EXPECT_EQ(injector.GetTextOfValue(12), "RAIL HORIZON 2 Ohm");  // generation 3's stay
}

// Raw bytes from the controller and what they read as.
TEST_F(Gen4Test, ScalingOfTheNewParameters) {
  // Three kinds of scaling recur. Signed percentages count steps of 0.7812 from raw 128: raw 144
  // gives 16 * 0.7812 = 12.4992. Falling ones start at 100: raw 128 gives 100 - 99.9936 = 0.0064.
  // The rest are plain factors, such as 0.1 for 700 and 100 for 740.
  const struct {
    int number;
    std::uint8_t raw;
    double value;
  } cases[] = {
      {653, 128, 0.0}, {653, 0, -99.9936}, {653, 255, 99.2124}, {666, 144, 12.4992}, {804, 0, -99.9936},
      {701, 0, 100.0}, {701, 128, 0.0064}, {702, 0, 100.0},     {723, 128, 0.0064},  {700, 50, 5.0},
      {710, 100, 100}, {740, 60, 6000},    {745, 20, 20},       {719, 200, 200},     {2110, 3, 3},
  };
  for (const auto& c : cases) {
    Receive(c.number, c.raw);
    // The tight tolerance absorbs floating-point noise only. A step of 0.78125 would give -100 for
    // raw 0 of 653 and fail.
    EXPECT_NEAR(Value(c.number), c.value, 1e-9) << c.number << " raw " << int(c.raw);
  }
  // The trouble-code count: seven raw bits, bit i of weight 2^i.
  for (int bit = 0; bit < 7; ++bit) Hard(651).PutReceivedBitValue(static_cast<unsigned>(bit), 1);
  EXPECT_DOUBLE_EQ(Value(651), 127);
  Receive(655, 0x10, 0);
  Receive(655, 0x0C, 1);
  // The low byte comes first: 0x0C10 is 3088, and a quarter of that is 772.
  EXPECT_DOUBLE_EQ(Value(655), 772);
}

TEST_F(Gen4Test, LocalValuesAreHeldToTheirLimitsAndEncoded) {
  // One raw step is allowed either way, because 50 falls between steps: raw 64 stands for 50.0032.
  Scalar(702).SetFirstValue(80);
  EXPECT_NEAR(Value(702), 50, 0.7812);  // its maximum is 50
  Scalar(700).SetFirstValue(5.05);
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kExtraInjectionCutOff)), "F0 46 32 68");  // raw 50
  // Sent in tens, low byte first: 650000 / 10 = 65000 = 0xFDE8, hence E8 FD.
  Scalar(721).SetFirstValue(650000);
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kPowerDropDuration)), "F0 53 E8 FD 28");
  Scalar(706).SetValue(0, 12);
  model_->GetPacket4(P4::kRpmAddresses)->BuildRequest();
  // Byte 2 is the first value, after 0xF0 and the command byte. Addresses of 706 go out multiplied
  // by 13: 12 * 13 = 156.
  EXPECT_EQ(model_->GetPacket4(P4::kRpmAddresses)->GetRequest().at(2), 156);
}

// Requests of the new settings writes, sum of the bytes modulo 256.
TEST_F(Gen4Test, SettingWritesSendTheirGoldenRequests) {
  Identify(6);  // a controller with the OBD adapter: adaptation and banks are free
  Scalar(715).SetFirstValue(1);
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kRpmFilter)), "F0 4C 01 3D");
  Scalar(2011).SetFirstValue(1);
  Scalar(2018).SetFirstValue(1);
  // The banks share one byte, 2011 in bit 0 and 2018 in bit 7, which gives 0x81.
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kInjectorBanks)), "F0 51 81 C2");
  // No parameter is set for this one; its data byte is 0xFF.
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kClearAdaptation)), "F0 4F FF 3E");
  Scalar(720).SetFirstValue(1);
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kAdaptation)), "F0 4D 01 3E");
  Scalar(725).SetFirstValue(1);
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kReducerTemperatureMap)), "F0 50 01 41");
  Scalar(701).SetFirstValue(100);  // raw 0
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kLeaningAfterStart)), "F0 47 00 37");
  Scalar(723).SetFirstValue(0.0064);  // raw 128
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kLeaningOnPowerDrop)), "F0 4E 80 BE");
  Scalar(710).SetFirstValue(100);
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kMaxLoadOnGas)), "F0 49 64 9D");
  Scalar(702).SetFirstValue(50.0032);  // raw 64
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kLeaningAtHalfSequence)), "F0 4A 40 7A");
  Scalar(705).SetValue(1, 3);
  Scalar(705).SetValue(255, 25);
  // Values 0 and 1 go out as 00 03, values 2 to 254 as 253 zeros, and value 255 as 0x19. The sum
  // 0xF0 + 0x48 + 0x03 + 0x19 is 0x154, so the last byte is 54.
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kInjectionTimeAddresses)),
            "F0 48 00 03 " + Hex(Bytes(253, 0)) + " 19 54");
  Scalar(706).SetValue(60, 12);  // raw 156
  EXPECT_EQ(RequestOf(*model_->GetPacket4(P4::kRpmAddresses)), "F0 4B " + Hex(Bytes(60, 0)) + " 9C D7");
  // Two leading bytes, 256 values and the sum make 259; with 61 values it is 64.
  EXPECT_EQ(model_->GetPacket4(P4::kInjectionTimeAddresses)->GetRequest().size(), 259u);
  EXPECT_EQ(model_->GetPacket4(P4::kRpmAddresses)->GetRequest().size(), 64u);
  // Every write but the clear-adaptation request is checked by the queue.
  EXPECT_FALSE(model_->GetPacket4(P4::kClearAdaptation)->GetModifiesSettings());
  EXPECT_TRUE(model_->GetPacket4(P4::kClearAdaptation)->GetLengthInAnswer());
  EXPECT_TRUE(model_->GetPacket4(P4::kInjectorBanks)->GetModifiesSettings());
}

TEST_F(Gen4Test, ImageLiveFrameAndSettingsBlockHaveTheGenerationFourLengths) {
  for (P2 image : {P2::kAbortCalibration, P2::kMemoryImage, P2::kMemoryImageKeepResets, P2::kFactorySettings}) {
    EXPECT_EQ(model_->GetPacket(image)->GetDataLength(), 1346) << int(image);
  }
  EXPECT_EQ(model_->GetPacket(P2::kLiveFrame)->GetDataLength(), 81);
  EXPECT_EQ(model_->GetPacket(P2::kLiveFrameFast)->GetDataLength(), 81);
  Identify(6);
  // Offset 291 of the block carries 725, 720 and 715 in bits 6 to 4; bit 7
  // stays 0.
  Scalar(725).SetFirstValue(1);
  Scalar(720).SetFirstValue(1);
  Scalar(715).SetFirstValue(1);
  Scalar(2011).SetFirstValue(1);
  Scalar(721).SetFirstValue(650000);
  TVXTransmissionCombinedPacket_v2& settings = *model_->GetPacket(P2::kSettingsBlock);
  settings.BuildRequest();
  const Bytes& request = settings.GetRequest();
  // An assertion, since the indexing below would run past the end of a shorter request.
  ASSERT_EQ(request.size(), 1010u);
  EXPECT_EQ(request[0], 0xF0);
  EXPECT_EQ(request[1], 0x1A);
  // The offsets count from the first data byte, hence the 2 added for the leading bytes. The mask
  // leaves the low four bits out of the check.
  EXPECT_EQ(request[2 + 291] & 0xF0, 0x70);
  EXPECT_EQ(request[2 + 1004], 0x01);
  // Parameter 721 is encoded as in its own write, 65000 with the low byte first, and fills the
  // last two data bytes before the sum.
  EXPECT_EQ(request[2 + 1005], 0xE8);
  EXPECT_EQ(request[2 + 1006], 0xFD);
}

// Opening and closing share sub-command 0x40 and differ in the byte before it, 01 or 00. The two
// bytes ahead of that are a time in milliseconds, low byte first: 20 03 is 800. The third byte is
// 06 for a bare sub-command and grows with the data, to 0B for the five extra bytes of the update
// request.
TEST_F(Gen4Test, AdapterRequestsCarryTheirSubCommandsAndSettings) {
  const struct {
    AdapterPacket packet;
    const char* request;
    int answerLength;  // -1: taken from the answer
    unsigned attempts;
  } cases[] = {
      {AdapterPacket::kClearCodes, "F0 52 06 00 00 01 20 03 00 04 70", 7, 4},
      {AdapterPacket::kStoredCodes, "F0 52 06 00 00 01 20 03 00 03 6F", -1, 3},
      {AdapterPacket::kPendingCodes, "F0 52 06 00 00 01 20 03 00 07 73", -1, 3},
      {AdapterPacket::kFreezeFrame, "F0 52 06 00 00 01 20 03 00 31 9D", -1, 3},
      {AdapterPacket::kOpening, "F0 52 06 00 00 01 20 03 01 40 AD", -1, 4},
      {AdapterPacket::kClosing, "F0 52 06 00 00 01 20 03 00 40 AC", -1, 4},
      {AdapterPacket::kIdentity, "F0 52 06 00 00 01 20 03 00 7D E9", 10, 3},
      {AdapterPacket::kIdentityProbe, "F0 52 06 00 00 01 C8 00 00 7D 8E", 10, 12},
      {AdapterPacket::kProbe, "F0 52 06 00 00 01 20 03 00 7E EA", -1, 1},
      {AdapterPacket::kSecondProbe, "F0 52 06 00 00 01 C8 00 00 7E 8F", -1, 12},
      // The PC's date when the model was built: 16.12.2026.
      {AdapterPacket::kUpdateRequest, "F0 52 0B 00 00 01 C0 5D 00 7F 04 10 0C 07 EA FB", 8, 1},
  };
  for (const auto& c : cases) {
    TVXAdapterOBDPacket& packet = *model_->GetAdapterPacket(c.packet);
    // The request is read without a BuildRequest call, so it must already be complete once the
    // model exists. The date in the update request reads 10 0C 07 EA: day 16, month 12, then 2026
    // with the high byte first.
    EXPECT_EQ(Hex(packet.GetRequest()), c.request) << int(c.packet);
    EXPECT_EQ(packet.GetLengthInAnswer(), c.answerLength < 0) << int(c.packet);
    // A packet whose length comes from the answer has no fixed length to compare.
    if (c.answerLength >= 0) {
      EXPECT_EQ(packet.GetAnswerLength(), c.answerLength) << int(c.packet);
    }
    EXPECT_EQ(packet.GetMaxAttempts(), c.attempts) << int(c.packet);
  }
  EXPECT_NE(dynamic_cast<TVXAdapterOBDPacketPobierzUsterki*>(model_->GetAdapterPacket(AdapterPacket::kStoredCodes)),
            nullptr);
  EXPECT_TRUE(model_->GetAdapterPacket(AdapterPacket::kOpening)->AllowDuplicates);
  EXPECT_TRUE(model_->GetAdapterPacket(AdapterPacket::kClosing)->AllowDuplicates);
}

// Entries are compared as pointers, so the sequence must hold the model's own packets and not
// equal copies. The same probe object stands in it twice in a row.
TEST_F(Gen4Test, UpdateStartIsOpeningProbeProbeAndUpdateRequest) {
  const auto& entries = model_->GetUpdateStartSequencer()->GetEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], model_->GetAdapterPacketPtr(AdapterPacket::kOpening));
  EXPECT_EQ(entries[1], model_->GetAdapterPacketPtr(AdapterPacket::kSecondProbe));
  EXPECT_EQ(entries[2], model_->GetAdapterPacketPtr(AdapterPacket::kSecondProbe));
  EXPECT_EQ(entries[3], model_->GetAdapterPacketPtr(AdapterPacket::kUpdateRequest));
  // Other sequences are framed with the identity probe and the closing.
  EXPECT_EQ(model_->GetAdapterDefaultProbe(), model_->GetAdapterPacketPtr(AdapterPacket::kIdentityProbe));
  EXPECT_EQ(model_->GetAdapterClosingPacket(), model_->GetAdapterPacketPtr(AdapterPacket::kClosing));
}

}  // namespace
