// #collect, #pushcollect, #paste and #poppaste: text gathered from
// directive lines is inserted into the output near the place of a later
// #paste; a stack saves and restores gathered texts. The gathered text and
// the stack live for the process, across processing calls.
#pragma once
#include <cstdint>

struct SourceFile;

// #collect: appends the rest of the directive line (from the blank after
// the word, up to its newline, which is consumed) and "; " to the gathered
// text, creating it (and the stack) on first use. Writes nothing.
void CollectDirective(SourceFile* source);
// #pushcollect: collects as #collect, then saves the gathered text on the
// stack; the next #collect starts a new one. Beyond 255 saved texts error
// 522: the text is dropped, and the level still counts, holding no text.
void PushCollectDirective(SourceFile* source);
// #paste: inserts the gathered text into the output at (output length -
// PasteOffset + 1), or at the end when that lies outside the output, and
// empties it. Nothing without a gathered text.
void PasteDirective();
// #poppaste: drops the gathered text, takes the text saved last instead,
// and pastes it; a level whose push failed restores no text. Nothing
// before the first #collect.
void PopPasteDirective();

// Test hook: frees the gathered text and the stack, as before first use.
void CollectResetForTests();
