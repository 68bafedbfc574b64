#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

class TInicjalizatorWersji;
class TVexo_v2;

// Test doubles of the generation-2 controller logic and brand capability
// object, standing in until the real classes are linked: they record what
// the model asks of them and answer as the test sets them up.
class TKontrolerVexo_v2 {
 public:
  virtual ~TKontrolerVexo_v2() = default;

  TVexo_v2* model = nullptr;
  TInicjalizatorWersji* owner = nullptr;
  int attach_calls = 0;
  int process_calls = 0;
  int close_channel_calls = 0;
  int send_settings_calls = 0;
  int check_connection_code_calls = 0;
  bool upload_running = false;
  bool update_mode = false;
  bool cycle_complete = false;
  std::string model_name = "VEXO-614";
  std::vector<std::array<int, 4>> identities;
};

class TKontrolerMarkiVexo_v2 {
 public:
  virtual ~TKontrolerMarkiVexo_v2() = default;

  TVexo_v2* model = nullptr;
  int process_calls = 0;
  std::set<int> supported_types{1, 2, 3};
};
