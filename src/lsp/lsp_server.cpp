// The server's lifecycle, documents and message dispatch.
#include "lsp/lsp_server.h"

#include <nlohmann/json.hpp>
#include <set>
#include "lsp/lsp_config.h"
#include "lsp/lsp_features.h"
#include "lsp/lsp_protocol.h"
#include "vrkpp/vrkpp_version.h"

namespace {

using nlohmann::json;

// The protocol's error codes.
enum LspError : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
};
// Announced by Initialize; the client then sends changed ranges, which DidChange applies one by
// one.
constexpr int kTextDocumentSyncIncremental = 2;
constexpr int kMessageWarning = 2;

void Send(LspServer& s, const json& message) {
  // With `replace`, bytes that are not valid UTF-8 go out as U+FFFD; the default handler would
  // throw and the message would be lost.
  LspWriteMessage(*s.out, message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Reply(LspServer& s, const json& id, const json& result) {
  Send(s, {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

void ReplyError(LspServer& s, const json& id, int code, const std::string& message) {
  Send(s, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Notify(LspServer& s, const char* method, const json& params) {
  Send(s, {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void ShowWarning(LspServer& s, const std::string& text) {
  Notify(s, "window/showMessage", {{"type", kMessageWarning}, {"message", "vrkpp: " + text}});
}

// ---- documents

void Publish(LspServer& s, const LspDocument& doc, const json& diagnostics) {
  // The list replaces what the editor showed for this URI before, so an empty one clears it.
  Notify(s, "textDocument/publishDiagnostics",
         {{"uri", doc.uri}, {"version", doc.version}, {"diagnostics", diagnostics}});
}

// Runs the preprocessor on one open document and publishes what it found. The text and line starts
// are stored beside the result, so that later questions about positions are answered from the text
// that was analysed.
void Analyse(LspServer& s, const LspDocument& doc) {
  LspAnalysis& a = s.analyses[doc.path];
  a.path = doc.path;
  a.text = doc.text;
  a.lineStarts = LspLineStarts(a.text);
  a.result = AnalyseDocument(doc.path, s.settings);
  Publish(s, doc, LspDiagnostics(a));
}

bool LastRunRead(const LspAnalysis& a, const std::string& path) {
  // The run names files as it opened them, while documents are keyed by normal path, so each name
  // is normalised before the comparison.
  for (const AnalysisEntered& e : a.result.entered)
    if (LspNormalPath(e.file) == path) return true;
  return false;
}

// Analyses `path` and every other open document whose last run read it.
void AnalyseWithDependents(LspServer& s, const std::string& path) {
  // After a close `path` is no longer among the documents; then just the documents that read it
  // are analysed.
  if (auto it = s.documents.find(path); it != s.documents.end()) Analyse(s, it->second);
  for (const auto& [other, doc] : s.documents)
    if (other != path && LastRunRead(s.analyses[other], path)) Analyse(s, doc);
}

// Throws when a field is missing or the document is not open; HandleRequest answers either with
// InvalidParams. The reference is to the stored document, so DidChange edits it in place, and it
// ends when the document is erased.
LspDocument& DocumentOf(LspServer& s, const json& params) {
  const std::string path = LspPathOfUri(params.at("textDocument").at("uri").get<std::string>());
  auto it = s.documents.find(path);
  if (it == s.documents.end()) throw std::out_of_range("the document is not open");
  return it->second;
}

// DocumentOf throws first for a document that is not open, so the lookup adds no empty analysis
// for it.
const LspAnalysis& AnalysisOf(LspServer& s, const json& params) { return s.analyses[DocumentOf(s, params).path]; }

int LineOf(const json& params) { return params.at("position").at("line").get<int>(); }
int ColumnOf(const json& params) { return params.at("position").at("character").get<int>(); }

// ---- the methods

json Initialize(LspServer& s, const json& params) {
  // A null rootUri falls through to rootPath. When neither gives a path, as with a rootUri of
  // another scheme, the first workspace folder is used.
  if (params.contains("rootUri") && params["rootUri"].is_string())
    s.root = LspPathOfUri(params["rootUri"]);
  else if (params.contains("rootPath") && params["rootPath"].is_string())
    s.root = LspNormalPath(params["rootPath"]);
  if (s.root.empty() && params.contains("workspaceFolders") && params["workspaceFolders"].is_array() &&
      !params["workspaceFolders"].empty())
    s.root = LspPathOfUri(params["workspaceFolders"][0].at("uri").get<std::string>());
  // The project file is applied first and the client's options after it, to the same settings.
  // Problems in either are gathered into one warning and don't fail the request.
  std::string problems = LspReadProjectFile(s.root, s.settings);
  if (params.contains("initializationOptions") && !params["initializationOptions"].is_null()) {
    std::string more = LspApplyConfig(params["initializationOptions"], s.root, s.settings);
    if (!more.empty()) problems += (problems.empty() ? "" : "; ") + ("initializationOptions: " + more);
  }
  if (!problems.empty()) ShowWarning(s, problems);
  // An exception above leaves this false, so the client can send initialize again.
  s.initialized = true;
  json capabilities = {
      {"positionEncoding", "utf-16"},
      {"textDocumentSync",
       {{"openClose", true}, {"change", kTextDocumentSyncIncremental}, {"save", {{"includeText", false}}}}},
      {"hoverProvider", true},
      {"definitionProvider", true},
      {"documentSymbolProvider", true},
      {"completionProvider", {{"triggerCharacters", json::array({" "})}}},
      {"codeActionProvider", {{"codeActionKinds", json::array({"refactor.rewrite"})}}},
  };
  return {{"capabilities", capabilities}, {"serverInfo", {{"name", "vrkpp-lsp"}, {"version", VRKPP_VERSION_STRING}}}};
}

// Only notes the request: the loop in LspRun goes on until exit, and the flag then decides the
// exit code.
json Shutdown(LspServer& s, const json&) {
  s.shutdownRequested = true;
  return nullptr;
}

json Hover(LspServer& s, const json& p) { return LspHover(AnalysisOf(s, p), LineOf(p), ColumnOf(p)); }
json Definition(LspServer& s, const json& p) { return LspDefinition(AnalysisOf(s, p), LineOf(p), ColumnOf(p)); }
json Symbols(LspServer& s, const json& p) { return LspDocumentSymbols(AnalysisOf(s, p)); }
json Completion(LspServer& s, const json& p) { return LspCompletion(AnalysisOf(s, p), LineOf(p), ColumnOf(p)); }
json CodeAction(LspServer& s, const json& p) {
  // The edit is made for the URI the client opened the document with, not one rebuilt from the
  // path. Of the range, only the start line counts.
  return LspCodeActions(AnalysisOf(s, p), DocumentOf(s, p).uri, p.at("range").at("start").at("line").get<int>());
}

void DidOpen(LspServer& s, const json& p) {
  const json& item = p.at("textDocument");
  LspDocument doc;
  doc.uri = item.at("uri").get<std::string>();
  doc.path = LspPathOfUri(doc.uri);
  if (doc.path.empty()) return;  // not a file: nothing the preprocessor could read
  doc.text = item.at("text").get<std::string>();
  doc.version = item.value("version", 0);
  // Stored before the analysis, which finds both the document and its held text through this map.
  s.documents[doc.path] = doc;
  AnalyseWithDependents(s, doc.path);
}

void DidChange(LspServer& s, const json& p) {
  LspDocument& doc = DocumentOf(s, p);
  doc.version = p.at("textDocument").value("version", doc.version);
  // Each range refers to the text as the changes before it left it, so the order matters: in
  // "abc", inserting "X" at column 0 gives "Xabc", and then removing columns 1 to 2 gives "Xbc".
  for (const json& change : p.at("contentChanges")) {
    const std::string& text = change.at("text").get_ref<const std::string&>();
    // A change without a range holds the whole new text.
    if (!change.contains("range")) {
      doc.text = text;
      continue;
    }
    const json& r = change.at("range");
    LspApplyEdit(doc.text, r.at("start").at("line").get<int>(), r.at("start").at("character").get<int>(),
                 r.at("end").at("line").get<int>(), r.at("end").at("character").get<int>(), text);
  }
  AnalyseWithDependents(s, doc.path);
}

void DidSave(LspServer& s, const json& p) { AnalyseWithDependents(s, DocumentOf(s, p).path); }

void DidClose(LspServer& s, const json& p) {
  // A copy, since the path and URI are still needed after the entry is erased.
  LspDocument doc = DocumentOf(s, p);
  s.documents.erase(doc.path);
  s.analyses.erase(doc.path);
  // Clears the closed document's diagnostics in the editor.
  Publish(s, doc, json::array());
  AnalyseWithDependents(s, doc.path);  // the others now read it from disk
}

void Exit(LspServer& s, const json&) { s.exited = true; }
// Nothing waits for "initialized": the server counts as ready once Initialize has run.
void Ignore(LspServer&, const json&) {}

using RequestHandler = json (*)(LspServer&, const json&);
using NotificationHandler = void (*)(LspServer&, const json&);

// Exactly one of the two handlers is set, which is how a request sent as a notification, or the
// reverse, is told apart.
struct Method {
  const char* name;
  RequestHandler request;            // null for a notification
  NotificationHandler notification;  // null for a request
};
constexpr Method kMethods[] = {
    {"initialize", Initialize, nullptr},
    {"shutdown", Shutdown, nullptr},
    {"textDocument/hover", Hover, nullptr},
    {"textDocument/definition", Definition, nullptr},
    {"textDocument/documentSymbol", Symbols, nullptr},
    {"textDocument/completion", Completion, nullptr},
    {"textDocument/codeAction", CodeAction, nullptr},
    {"initialized", nullptr, Ignore},
    {"exit", nullptr, Exit},
    {"textDocument/didOpen", nullptr, DidOpen},
    {"textDocument/didChange", nullptr, DidChange},
    {"textDocument/didSave", nullptr, DidSave},
    {"textDocument/didClose", nullptr, DidClose},
};

const Method* FindMethod(const std::string& name) {
  for (const Method& m : kMethods)
    if (name == m.name) return &m;
  return nullptr;
}

// Sends one reply whichever way it goes. An unknown method is reported as such even before
// initialize; after shutdown, known requests are refused.
void HandleRequest(LspServer& s, const json& id, const std::string& name, const json& params) {
  const Method* m = FindMethod(name);
  if (m == nullptr || m->request == nullptr) return ReplyError(s, id, MethodNotFound, "unknown method " + name);
  if (!s.initialized && name != "initialize") return ReplyError(s, id, ServerNotInitialized, "initialize first");
  if (s.initialized && name == "initialize")
    return ReplyError(s, id, InvalidRequest, "initialize was answered already");
  if (s.shutdownRequested) return ReplyError(s, id, InvalidRequest, "the server is shutting down");
  try {
    // The handler finishes before the reply is sent, so one that throws is answered by the error
    // alone.
    Reply(s, id, m->request(s, params));
  } catch (const json::exception& e) {
    // The library's own out_of_range, thrown by at() for a missing field, derives from
    // json::exception and not from std::out_of_range, so both are caught.
    ReplyError(s, id, InvalidParams, e.what());
  } catch (const std::out_of_range& e) {
    ReplyError(s, id, InvalidParams, e.what());
  } catch (const std::exception& e) {
    ReplyError(s, id, InternalError, e.what());
  }
}

void HandleNotification(LspServer& s, const std::string& name, const json& params) {
  const Method* m = FindMethod(name);
  if (m == nullptr || m->notification == nullptr) return;  // "$/..." and the rest are ignored
  // An exit before initialize still has to end the loop.
  if (!s.initialized && name != "exit") return;
  try {
    m->notification(s, params);
  } catch (const std::exception& e) {  // the JSON library's and out_of_range included
    // A notification has no id to answer, so a failure is shown to the user instead.
    ShowWarning(s, name + ": " + e.what());
  }
}

}  // namespace

// Must run before any message is handled. The lookup set below keeps a reference to `s`, so `s`
// must stay where it is for as long as its settings are used.
void LspServerStart(LspServer& s, std::ostream& out, const std::string& standardHeaderDir) {
  s.out = &out;
  s.settings.standardHeaderDir = standardHeaderDir;
  s.settings.explain = true;        // the hover shows what each marker took
  s.settings.warnUnmatched = true;  // a statement no rule took, with its nearest candidate
  s.settings.keepOutput = false;    // each statement holds what it became; the whole text is never shown
  // The open documents stand in for their files in every run.
  s.settings.heldText = [&s](const std::string& name) -> const std::string* {
    auto it = s.documents.find(LspNormalPath(name));
    // Points into the stored document, so it holds only until that document is edited or closed;
    // null means that it is not open.
    return it != s.documents.end() ? &it->second.text : nullptr;
  };
}

void LspHandleMessage(LspServer& s, const std::string& body) {
  // Without exceptions, bad JSON comes back as a discarded value.
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) return ReplyError(s, nullptr, ParseError, "the message is not valid JSON");
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    if (message.is_object() && message.contains("id") && !message.contains("method")) return;  // a reply to us
    return ReplyError(s, message.is_object() ? message.value("id", json(nullptr)) : json(nullptr), InvalidRequest,
                      "a message needs a method");
  }
  const std::string name = message["method"].get<std::string>();
  // Absent params become an empty object, so handlers can look fields up in them.
  const json params = message.value("params", json::object());
  // The id alone makes a message a request; without one no reply is sent, even for an unknown
  // method.
  if (message.contains("id"))
    HandleRequest(s, message["id"], name, params);
  else
    HandleNotification(s, name, params);
}

// Handles one message at a time, each to its end before the next is read, so a question always
// meets the analysis of the latest edit. A bad header is answered with a null id and the loop goes
// on.
int LspRun(LspServer& s, std::istream& in) {
  std::string body;
  std::string problem;
  while (!s.exited) {
    const LspRead read = LspReadMessage(in, body, problem);
    if (read == LspRead::End) break;
    if (read == LspRead::BadHeader)
      ReplyError(s, nullptr, ParseError, "bad message header: " + problem);
    else
      LspHandleMessage(s, body);
  }
  // Success needs both shutdown and exit; input that just ends, or an exit without shutdown, gives
  // 1.
  return s.exited && s.shutdownRequested ? 0 : 1;
}
