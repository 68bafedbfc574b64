/*
 * Turns events raised by controls into short strings appended to one list, so a test can compare
 * order and content in a single check. Handlers with a reference parameter can also answer the
 * control, steered by public settings a test changes beforehand.
 */
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "ui/vcl/Events.h"

namespace vcl_test {

// Collects the events the controls raise, in order, as short texts.
class EventRecorder {
 public:
  void Click(QObject* sender) { Log("click " + Name(sender)); }
  void Other(QObject* sender) { Log("other " + Name(sender)); }
  void Change(QObject* sender) { Log("change " + Name(sender)); }
  // The answer is written on every call, so whatever the caller had put in allow is overwritten.
  void Changing(QObject* sender, bool& allow) {
    Log("changing " + Name(sender));
    allow = allow_changes;
  }
  void Show(QObject* sender) { Log("show " + Name(sender)); }
  void Hide(QObject* sender) { Log("hide " + Name(sender)); }
  void KeyDown(QObject*, int& key, vcl::ShiftState) {
    Log("down " + std::to_string(key));
    if (key == swallow_key) key = 0;
  }
  void KeyUp(QObject*, int& key, vcl::ShiftState) { Log("up " + std::to_string(key)); }
  // The character is logged as it arrived, before swallowing or replacing changes it for the
  // caller.
  void KeyPress(QObject*, char& key) {
    Log(std::string("press ") + key);
    if (key == swallow_char) key = 0;
    if (key == replace_char) key = replacement_char;
  }
  void MouseDown(QObject* sender, vcl::MouseButton, vcl::ShiftState, int x, int y) {
    Log("mousedown " + Name(sender) + " " + std::to_string(x) + "," + std::to_string(y));
  }

  void Log(const std::string& entry) { events.push_back(entry); }
  static std::string Name(QObject* sender) { return sender ? sender->objectName().toStdString() : "null"; }

  std::vector<std::string> events;
  bool allow_changes = true;
  // Key codes are not negative, so the default swallows nothing.
  int swallow_key = -1;
  char swallow_char = 0;
  char replace_char = 0;
  char replacement_char = 0;
};

}  // namespace vcl_test
