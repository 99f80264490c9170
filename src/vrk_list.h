// The doubly linked lists of the library (pattern nodes, table entries)
// share their one append.
#pragma once

// Appends `node` after `last`, the list being given by its two ends and a
// node's links toward them (`towardFirst`, `towardLast`).
template <typename Node>
void LinkAppend(Node*& first, Node*& last, Node* node, Node* Node::*towardFirst, Node* Node::*towardLast) {
  node->*towardFirst = last;
  node->*towardLast = nullptr;
  if (last != nullptr) {
    last->*towardLast = node;
  } else {
    first = node;
  }
  last = node;
}
