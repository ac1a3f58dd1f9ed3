// A UI Automation client in a process of its own, as a screen reader is: it
// finds a top-level window by its title and reads the elements behind it
// through uiautomationcore's client API.
//   quillarex-uia-client windows TITLE
//       the window and each window inside it, one a line, indented by depth,
//       with the element its provider gives for it
//   quillarex-uia-client walk TITLE
//       the control view from the window's element, depth first, one element
//       a line, indented by depth
//   quillarex-uia-client operate TITLE NAME range|toggle|select|invoke [NUMBER]
//       the first element named NAME, among the windows' elements and then
//       in the walk, operated through its pattern (range sets NUMBER)
// An element's line: name | control type | value | range value | toggle
// state | selected | bounding rectangle; "-" where the element has none.
// Every call that fails says so with its HRESULT ("failed: ..."), one that
// does not return in time or is not implemented at all too, so that a
// partial implementation of the API shows exactly which part is missing.
// The COM client (CUIAutomation) is tried first and its result printed; the
// rest uses the flat API, which MinGW-w64 does not declare, so its entry
// points are looked up at run time.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// The flat API's types, as the Windows SDK's UIAutomationCoreApi.h has them
// (MinGW-w64's copy of that header does not compile as C++).
DECLARE_HANDLE (HUIANODE);
DECLARE_HANDLE (HUIAPATTERNOBJECT);
enum ConditionKind { conditionTrue = 0 };
struct Condition { ConditionKind kind; };
enum { treeScopeElement = 1, elementModeFull = 1 };
struct CacheRequest
{
    Condition* viewCondition;
    int scope;
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    int elementMode;
};

// How long one call into the provider's process may take.
constexpr DWORD callTimeLimitMs = 20000;

struct FlatApi
{
    HRESULT (WINAPI* nodeFromHandle) (HWND, HUIANODE*) = nullptr;
    HRESULT (WINAPI* getPropertyValue) (HUIANODE, PROPERTYID, VARIANT*) = nullptr;
    HRESULT (WINAPI* navigate) (HUIANODE, NavigateDirection, Condition*, CacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
    HRESULT (WINAPI* nodeFromVariant) (VARIANT*, HUIANODE*) = nullptr;
    BOOL (WINAPI* nodeRelease) (HUIANODE) = nullptr;
    HRESULT (WINAPI* getPatternProvider) (HUIANODE, PATTERNID, HUIAPATTERNOBJECT*) = nullptr;
    BOOL (WINAPI* patternRelease) (HUIAPATTERNOBJECT) = nullptr;
    HRESULT (WINAPI* rangeValueSetValue) (HUIAPATTERNOBJECT, double) = nullptr;
    HRESULT (WINAPI* toggle) (HUIAPATTERNOBJECT) = nullptr;
    HRESULT (WINAPI* selectionItemSelect) (HUIAPATTERNOBJECT) = nullptr;
    HRESULT (WINAPI* invoke) (HUIAPATTERNOBJECT) = nullptr;
    HRESULT (WINAPI* getReservedNotSupportedValue) (IUnknown**) = nullptr;

    std::string missing; // entry points the library lacks, space-separated

    explicit FlatApi (HMODULE library)
    {
        const auto find = [&] (auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (
                reinterpret_cast<void*> (GetProcAddress (library, name)));
            if (function == nullptr)
                missing += std::string (missing.empty() ? "" : " ") + name;
        };
        find (nodeFromHandle, "UiaNodeFromHandle");
        find (getPropertyValue, "UiaGetPropertyValue");
        find (navigate, "UiaNavigate");
        find (nodeFromVariant, "UiaHUiaNodeFromVariant");
        find (nodeRelease, "UiaNodeRelease");
        find (getPatternProvider, "UiaGetPatternProvider");
        find (patternRelease, "UiaPatternRelease");
        find (rangeValueSetValue, "RangeValuePattern_SetValue");
        find (toggle, "TogglePattern_Toggle");
        find (selectionItemSelect, "SelectionItemPattern_Select");
        find (invoke, "InvokePattern_Invoke");
        find (getReservedNotSupportedValue, "UiaGetReservedNotSupportedValue");
    }
};

std::string hresultText (HRESULT result)
{
    char text[16];
    std::snprintf (text, sizeof text, "0x%08lx", (unsigned long) result);
    return text;
}

std::string utf8 (const wchar_t* text, int length)
{
    const auto size = WideCharToMultiByte (CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result ((size_t) size, '\0');
    WideCharToMultiByte (CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring wide (const char* text)
{
    const auto size = MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result ((size_t) size, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text, -1, result.data(), size);
    result.pop_back(); // the terminator
    return result;
}

const char* controlTypeName (int id)
{
    static const char* const names[] {
        "button", "calendar", "check box", "combo box", "edit", "hyperlink", "image", "list item",
        "list", "menu", "menu bar", "menu item", "progress bar", "radio button", "scroll bar",
        "slider", "spinner", "status bar", "tab", "tab item", "text", "tool bar", "tool tip",
        "tree", "tree item", "custom", "group", "thumb", "data grid", "data item", "document",
        "split button", "window", "pane", "header", "header item", "table", "title bar", "separator",
    };
    const auto index = id - 50000;
    return index >= 0 && index < (int) std::size (names) ? names[index] : "unknown";
}

// Wine raises this where an entry point is exported but not implemented;
// its arguments name the library and the function.
constexpr DWORD unimplementedFunctionException = 0x80000100;

LONG CALLBACK reportUnimplemented (EXCEPTION_POINTERS* exception)
{
    const auto& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != unimplementedFunctionException || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    std::printf ("failed: %s is not implemented in %s (exception 0x%08lx)\n",
                 reinterpret_cast<const char*> (record.ExceptionInformation[1]),
                 reinterpret_cast<const char*> (record.ExceptionInformation[0]), record.ExceptionCode);
    TerminateProcess (GetCurrentProcess(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Runs a call into the provider's process on a thread of its own and ends
// this process, saying so, when it does not return in time: a provider that
// never answers would otherwise hang the reader with it.
void withinTimeLimit (const char* what, const std::function<void()>& call)
{
    struct Job { const std::function<void()>* call; };
    Job job { &call };
    auto* thread = CreateThread (nullptr, 0, [] (void* argument) -> DWORD
    {
        (*static_cast<Job*> (argument)->call)();
        return 0;
    }, &job, 0, nullptr);
    if (thread == nullptr)
    {
        call();
        return;
    }
    if (WaitForSingleObject (thread, callTimeLimitMs) == WAIT_TIMEOUT)
    {
        std::printf ("failed: %s has not returned after %lu s\n", what, callTimeLimitMs / 1000);
        TerminateProcess (GetCurrentProcess(), 1);
    }
    CloseHandle (thread);
}

// One element, as a node handle of the flat API.
struct Node
{
    Node (const FlatApi& flatApi, HUIANODE nodeHandle) : api (&flatApi), handle (nodeHandle) {}
    Node (Node&& other) noexcept : api (other.api), handle (std::exchange (other.handle, nullptr)) {}
    Node& operator= (Node&& other) noexcept
    {
        std::swap (api, other.api);
        std::swap (handle, other.handle);
        return *this;
    }
    ~Node() { if (handle != nullptr) api->nodeRelease (handle); }

    const FlatApi* api;
    HUIANODE handle;
};

struct Client
{
    explicit Client (const FlatApi& flatApi) : api (flatApi)
    {
        api.getReservedNotSupportedValue (&notSupported);
    }

    std::optional<Node> elementOf (HWND window)
    {
        HUIANODE handle = nullptr;
        HRESULT result = E_FAIL;
        withinTimeLimit ("UiaNodeFromHandle", [&] { result = api.nodeFromHandle (window, &handle); });
        if (FAILED (result) || handle == nullptr)
        {
            std::printf ("failed: UiaNodeFromHandle %s\n", hresultText (result).c_str());
            return {};
        }
        return Node (api, handle);
    }

    // A property as text: "-" where the element does not support it, the
    // failure where the call failed.
    std::string property (const Node& node, PROPERTYID id)
    {
        VARIANT value;
        VariantInit (&value);
        HRESULT result = E_FAIL;
        withinTimeLimit ("UiaGetPropertyValue", [&] { result = api.getPropertyValue (node.handle, id, &value); });
        if (FAILED (result))
            return "failed: UiaGetPropertyValue " + hresultText (result);
        auto text = describe (value, id);
        VariantClear (&value);
        return text;
    }

    std::string describe (const VARIANT& value, PROPERTYID id) const
    {
        switch (value.vt)
        {
            case VT_EMPTY:   return "-";
            case VT_BSTR:    return utf8 (value.bstrVal, (int) SysStringLen (value.bstrVal));
            case VT_BOOL:    return value.boolVal != VARIANT_FALSE ? "true" : "false";
            case VT_I4:
                if (id == UIA_ControlTypePropertyId)
                    return controlTypeName (value.lVal);
                if (id == UIA_ToggleToggleStatePropertyId)
                    return value.lVal == 0 ? "off" : value.lVal == 1 ? "on" : "indeterminate";
                return std::to_string (value.lVal);
            case VT_R8:
            {
                char text[32];
                std::snprintf (text, sizeof text, "%g", value.dblVal);
                return text;
            }
            case VT_UNKNOWN: return value.punkVal == notSupported ? "-" : "object";
            case VT_ARRAY | VT_R8:
            {
                double* numbers = nullptr;
                if (FAILED (SafeArrayAccessData (value.parray, reinterpret_cast<void**> (&numbers))))
                    return "unreadable array";
                std::string text;
                for (ULONG i = 0; i < value.parray->rgsabound[0].cElements; ++i)
                    text += (i > 0 ? " " : "") + std::to_string ((long) numbers[i]);
                SafeArrayUnaccessData (value.parray);
                return text;
            }
            default: return "type " + std::to_string (value.vt);
        }
    }

    std::string line (const Node& node)
    {
        std::string text;
        for (const auto id : { UIA_NamePropertyId, UIA_ControlTypePropertyId, UIA_ValueValuePropertyId,
                               UIA_RangeValueValuePropertyId, UIA_ToggleToggleStatePropertyId,
                               UIA_SelectionItemIsSelectedPropertyId, UIA_BoundingRectanglePropertyId })
            text += (text.empty() ? "" : " | ") + property (node, id);
        return text;
    }

    // The next element in DIRECTION in the raw view, or none. The walk makes
    // the control view from it, since a UiaNavigate that takes a property
    // condition is not a given.
    std::optional<Node> navigate (const Node& from, NavigateDirection direction)
    {
        Condition everything { conditionTrue };
        CacheRequest request { &everything, treeScopeElement, nullptr, 0, nullptr, 0, elementModeFull };
        SAFEARRAY* data = nullptr;
        BSTR structure = nullptr;
        HRESULT result = E_FAIL;
        const auto what = std::string ("UiaNavigate (")
                        + (direction == NavigateDirection_FirstChild ? "first child" : "next sibling") + ")";
        withinTimeLimit (what.c_str(), [&]
        {
            result = api.navigate (from.handle, direction, &everything, &request, &data, &structure);
        });
        SysFreeString (structure);
        if (FAILED (result))
        {
            std::printf ("failed: %s %s\n", what.c_str(), hresultText (result).c_str());
            return {};
        }
        if (data == nullptr)
            return {};
        // The first column of the first row holds the element found.
        LONG index[2] { 0, 0 };
        VARIANT element;
        VariantInit (&element);
        HUIANODE found = nullptr;
        if (SUCCEEDED (SafeArrayGetElement (data, index, &element)))
            api.nodeFromVariant (&element, &found);
        VariantClear (&element);
        SafeArrayDestroy (data);
        if (found == nullptr)
            return {};
        return Node (api, found);
    }

    // Depth first over the control view: an element that is not a control
    // element is left out, its children taking its place. The visitor stops
    // the walk by returning false.
    bool walk (const Node& node, int depth, const std::function<bool (const Node&, int)>& visit)
    {
        const auto isControl = property (node, UIA_IsControlElementPropertyId) != "false";
        if (isControl && ! visit (node, depth))
            return false;
        for (auto child = navigate (node, NavigateDirection_FirstChild); child.has_value();
             child = navigate (*child, NavigateDirection_NextSibling))
            if (! walk (*child, isControl ? depth + 1 : depth, visit))
                return false;
        return true;
    }

    const FlatApi& api;
    IUnknown* notSupported = nullptr;
};

// The window and every window inside it, parents before children, each
// with its depth.
std::vector<std::pair<HWND, int>> windowTree (HWND top)
{
    std::vector<std::pair<HWND, int>> windows { { top, 0 } };
    const std::function<void (HWND, int)> addChildren = [&] (HWND parent, int depth)
    {
        for (auto* child = GetWindow (parent, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
        {
            windows.emplace_back (child, depth);
            addChildren (child, depth + 1);
        }
    };
    addChildren (top, 1);
    return windows;
}

// The top-level window with this title, waited for up to 60 s, and then
// until the windows inside it have stayed the same for a second: a host
// attaches the plug-in's editor after its own window shows.
HWND windowTitled (const std::wstring& title)
{
    for (int attempt = 0; attempt < 120; ++attempt)
    {
        if (auto* window = FindWindowW (nullptr, title.c_str()); window != nullptr && IsWindowVisible (window))
        {
            auto count = windowTree (window).size();
            for (int unchanged = 0, polls = 0; unchanged < 4 && polls < 40; ++polls)
            {
                Sleep (250);
                const auto now = windowTree (window).size();
                unchanged = now == count ? unchanged + 1 : 0;
                count = now;
            }
            return window;
        }
        Sleep (500);
    }
    return nullptr;
}

void reportComClient()
{
    static const CLSID cuiAutomation { 0xff48dba4, 0x60ef, 0x4201, { 0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e } };
    static const IID iuiAutomation { 0x30cbe57d, 0xd9d0, 0x452a, { 0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee } };
    IUnknown* automation = nullptr;
    const auto result = CoCreateInstance (cuiAutomation, nullptr, CLSCTX_INPROC_SERVER, iuiAutomation,
                                          reinterpret_cast<void**> (&automation));
    if (SUCCEEDED (result))
    {
        std::printf ("com client: CUIAutomation created\n");
        automation->Release();
    }
    else
    {
        std::printf ("com client: failed: CoCreateInstance (CUIAutomation) %s\n", hresultText (result).c_str());
    }
}

std::string indent (int depth) { return std::string ((size_t) depth * 2, ' '); }

// The element's pattern for ACTION, then the action through it.
int act (const FlatApi& api, const Node& node, const std::string& action, double number)
{
    const struct { const char* action; PATTERNID pattern; const char* call; } kinds[] {
        { "range", UIA_RangeValuePatternId, "RangeValuePattern_SetValue" },
        { "toggle", UIA_TogglePatternId, "TogglePattern_Toggle" },
        { "select", UIA_SelectionItemPatternId, "SelectionItemPattern_Select" },
        { "invoke", UIA_InvokePatternId, "InvokePattern_Invoke" },
    };
    for (const auto& kind : kinds)
    {
        if (action != kind.action)
            continue;
        HUIAPATTERNOBJECT pattern = nullptr;
        HRESULT result = E_FAIL;
        withinTimeLimit ("UiaGetPatternProvider", [&] { result = api.getPatternProvider (node.handle, kind.pattern, &pattern); });
        if (FAILED (result) || pattern == nullptr)
        {
            std::printf ("failed: UiaGetPatternProvider %s\n", hresultText (result).c_str());
            return 1;
        }
        withinTimeLimit (kind.call, [&]
        {
            result = action == "range"  ? api.rangeValueSetValue (pattern, number)
                   : action == "toggle" ? api.toggle (pattern)
                   : action == "select" ? api.selectionItemSelect (pattern)
                                        : api.invoke (pattern);
        });
        api.patternRelease (pattern);
        if (FAILED (result))
        {
            std::printf ("failed: %s %s\n", kind.call, hresultText (result).c_str());
            return 1;
        }
        std::printf ("%s: %s returned S_OK\n", action.c_str(), kind.call);
        return 0;
    }
    std::printf ("failed: no action %s\n", action.c_str());
    return 1;
}

int run (Client& client, HWND window, const std::string& command, char* arguments[], int count)
{
    if (command == "windows")
    {
        for (const auto& [each, depth] : windowTree (window))
            if (auto element = client.elementOf (each))
                std::printf ("%s%s\n", indent (depth).c_str(), client.line (*element).c_str());
        return 0;
    }

    auto root = client.elementOf (window);
    if (! root.has_value())
        return 1;
    if (command == "walk")
    {
        client.walk (*root, 0, [&] (const Node& node, int depth)
        {
            std::printf ("%s%s\n", indent (depth).c_str(), client.line (node).c_str());
            return true;
        });
        return 0;
    }
    if (command == "operate" && count >= 2)
    {
        const std::string name = arguments[0], action = arguments[1];
        const auto number = count > 2 ? std::atof (arguments[2]) : 0.0;
        for (const auto& each : windowTree (window))
            if (auto element = client.elementOf (each.first); element && client.property (*element, UIA_NamePropertyId) == name)
                return act (client.api, *element, action, number);
        std::optional<int> status;
        client.walk (*root, 0, [&] (const Node& node, int)
        {
            if (client.property (node, UIA_NamePropertyId) == name)
                status = act (client.api, node, action, number);
            return ! status.has_value();
        });
        if (! status.has_value())
            std::printf ("failed: no element named %s\n", name.c_str());
        return status.value_or (1);
    }
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: quillarex-uia-client windows|walk TITLE\n"
                              "       quillarex-uia-client operate TITLE NAME range|toggle|select|invoke [NUMBER]\n");
        return 2;
    }
    // Each line out at once, so that a reader that is ended shows how far it came.
    std::setvbuf (stdout, nullptr, _IONBF, 0);
    AddVectoredExceptionHandler (1, reportUnimplemented);
    // The calls with a time limit run on threads of their own.
    CoInitializeEx (nullptr, COINIT_MULTITHREADED);
    reportComClient();

    auto* library = LoadLibraryW (L"uiautomationcore.dll");
    if (library == nullptr)
    {
        std::printf ("failed: LoadLibrary (uiautomationcore.dll) %lu\n", GetLastError());
        return 1;
    }
    FlatApi api (library);
    if (! api.missing.empty())
    {
        std::printf ("failed: uiautomationcore.dll lacks %s\n", api.missing.c_str());
        return 1;
    }
    auto* window = windowTitled (wide (argv[2]));
    if (window == nullptr)
    {
        std::printf ("failed: no window titled %s\n", argv[2]);
        return 1;
    }
    Client client (api);
    const auto status = run (client, window, argv[1], argv + 3, argc - 3);
    if (status == 2)
        std::fprintf (stderr, "quillarex-uia-client: unknown command %s\n", argv[1]);
    return status;
}
