#pragma once

#include <gtest/gtest.h>

#include <string>

#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "support/TestScene.h"

// The language controller with the popups and labels its fill and refresh write into: the
// settings and intro templates with their marks, the labels of the welcome popup and the
// templates whose copies keep or lose their texts at a switch.
inline void LoadLanguageScene() {
  LoadTestScene(R"json(
    {"name": "LanguageController", "controllers": ["LanguageController"]},
    {"name": "TextForMoney", "text": {"text": ""}},
    {"name": "NoticePopupTut", "text": {"text": ""}},
    {"name": "Templates", "pos": [-3000, 960], "children": [
      {"name": "PopupSettings", "children": [
        {"name": "NoticeSettingsHeader", "text": {"text": ""}},
        {"name": "NoticeLanguage", "text": {"text": ""}},
        {"name": "NoticeVolume", "text": {"text": ""}},
        {"name": "SelectedEN"},
        {"name": "SelectedRU", "active": false}]},
      {"name": "PopupIntro", "children": [
        {"name": "NoticeIntro", "text": {"text": "Choose / Выберите"}},
        {"name": "SelectedEN"},
        {"name": "SelectedRU", "active": false}]},
      {"name": "PopupLevel", "children": [
        {"name": "Notice", "text": {"text": ""}},
        {"name": "ButtonOK", "children": [{"name": "Text", "text": {"text": ""}}]}]},
      {"name": "RestartMenu", "children": [
        {"name": "TitleForm", "children": [{"name": "Title", "text": {"text": ""}}]}]}
    ]},
    {"name": "POPUpLayer", "pos": [540, 960]}
  )json");
}

inline platform::GameObject* Shown(const std::string& name) { return platform::TheScene().Find(name); }
inline std::string ChildText(const std::string& popup, const std::string& child) {
  return Shown(popup)->FindChild(child)->LabelInOrBelow()->text;
}
inline LanguageController& Language() { return *platform::TheScene().FindController<LanguageController>(); }
