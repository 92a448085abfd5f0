// Doubly linked lists threaded through their nodes: a list is its first and last
// pointers, and each node names its own next and previous fields, so one node type
// can sit in several lists at once.
#pragma once

namespace Zentrel
{

// Appends node behind last. The fields may belong to a base of the node's type.
template <typename T, typename Links>
void listAppend(T*& first, T*& last, T* node, T* Links::*next, T* Links::*prev)
{
    node->*next = nullptr;
    node->*prev = last;
    (last ? last->*next : first) = node;
    last = node;
}

// Takes node out of the list; the node's own fields keep their values.
template <typename T, typename Links>
void listRemove(T*& first, T*& last, T* node, T* Links::*next, T* Links::*prev)
{
    (node->*prev ? (node->*prev)->*next : first) = node->*next;
    (node->*next ? (node->*next)->*prev : last) = node->*prev;
}

} // namespace Zentrel
