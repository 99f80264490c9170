// The language server: the lifecycle of the protocol, the open documents,
// and the loop that reads requests and notifications and answers them.
// Every change of a document preprocesses it again, in memory, with its
// includes read from the open documents or from disk, and publishes what
// the run reported.
#pragma once
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include "interface/document_analysis.h"
#include "lsp/lsp_documents.h"
#include "lsp/lsp_statements.h"

struct LspServer {
  LspServer() = default;
  LspServer(const LspServer&) = delete;  // its settings refer to its documents
  LspServer& operator=(const LspServer&) = delete;
  std::ostream* out = nullptr;
  bool initialized = false;        // "initialize" answered
  bool shutdownRequested = false;  // "shutdown" answered
  bool exited = false;             // "exit" received
  std::string root;                // the workspace root, "" when the client named none
  AnalysisSettings settings;
  LspDocuments documents;
  std::map<std::string, LspAnalysis> analyses;  // by path, for the open documents
};

// Makes `server` write to `out`, its runs find the bundled standard header
// in `standardHeaderDir` and read the open documents instead of their files.
void LspServerStart(LspServer& server, std::ostream& out, const std::string& standardHeaderDir);
// Handles one message's content: answers a request (an error for a bad one,
// MethodNotFound for an unknown method), acts on a notification.
void LspHandleMessage(LspServer& server, const std::string& body);
// Reads and handles messages until "exit" or the end of the input. The
// exit status: 0 after "shutdown" and "exit", 1 otherwise.
int LspRun(LspServer& server, std::istream& in);
