#pragma once
// The schematic half of the walkthrough (schematic_walk.cpp).
#include <filesystem>

// Opens the design, prints its pages, parts and nets, then edits, saves and rereads a copy in
// the work folder; false when a step fails.
bool showSchematic(const std::filesystem::path& file, const std::filesystem::path& work);
