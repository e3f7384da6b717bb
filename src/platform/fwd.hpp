#pragma once

/// Forward declarations of the engine's types, for headers that name them only by pointer or reference.
/// Include the type's own header wherever its members are used.

namespace engine {

// Objects and the frame
class Object;
template <class T> class Ref;
class GameObject;
class Component;
class ComponentIndex;
class Behaviour;
class Transform;
class Scene;
class SceneManager;
class SceneExtension;
struct AsyncOperation;
class Runtime;
class RuntimeSystem;
struct TimeState;
class Coroutine;
class FieldVisitor;
class ComponentRegistry;
struct Prefab;
class SeededRandom;
template <class T> class Result;
struct Error;

// Maths
struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Matrix4x4;

// Physics
class PhysicsWorld;
class Rigidbody;
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class MeshCollider;
class PlaneCollider;
class WheelCollider;
struct Collision;
struct ContactPoint;
struct RaycastHit;
struct WheelHit;

// Rendering data
class Camera;
class Light;
class Mesh;
class MeshFilter;
class Renderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class LineRenderer;
class ParticleSystem;
class Material;
class Shader;
class Texture2D;
class Sprite;

// Sound
class AudioClip;
class AudioSource;
class AudioListener;

// Animation
class Animator;
struct AnimatorController;

// Interface
class Canvas;
class CanvasGroup;
class RectTransform;
class Graphic;
class Image;
class Text;
class Button;
class Selectable;
class Toggle;
class ToggleGroup;
class Slider;
class ScrollRect;
class EventSystem;
struct PointerEventData;
template <class... Args> class Event;

// Input, tweens, services
class InputSystem;
class TweenHandle;
class WebRequest;
class WebRequestSystem;

} // namespace engine
