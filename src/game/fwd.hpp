#pragma once

/// Forward declarations of the game's own types, for headers that name them only by pointer or reference.

namespace kex {

class AdsManager;
class CityMap;
class CustomGameManager;
class FadePim;
class GameConfiguration;
class GameUI;
class MissionPoint;
class ProfileStore;
class SoundController;
class TargetLocator;
class UIBaseScreen;
class UIGamePlayManager;

} // namespace kex
