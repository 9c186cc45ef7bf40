// engine/ipp/fixprop_rows.h — what fix-and-propagate, the bound reduction
// and probing share inside engine/ipp: the bound changes with the activity
// bounds, the objective bound and the row queues that follow them.
#pragma once

namespace orbe {
namespace fixrows {

// The two row stacks of a running bound reduction (lengths of xamzro and
// xapzro); null outside it.
struct Stacks {
  int nam = 0;
  int nap = 0;
};

// Column c's term of xobjmn as xcamap counts it: a free 0-1 column its cost
// at the cheap bound, a fixed column (other than 0) its cost at its upper
// bound, every other column nothing; a 0-1 column on the pending stack
// counts as free until its fixing is applied.
double obj_term(int c);
// The branching status column c goes back to when it is no longer fixed:
// -1 continuous, 0 a 0-1 column, -2 another integer column.
int free_status(int c);
// Queues row i for the row tests with flag (1 minimum moved, 2 maximum).
void queue_row(int i, int flag);
// Pushes one side of active row i on the bound reduction's stacks when it is
// usable there (its limit finite; a count of 0, or 1 with xbndrd >= 2,
// marked -1 or -2 with its finite part); nothing without stacks.
void push_side(int i, bool max, Stacks* st);
// The rows of column c after its upper (`upper`) or lower bound moved from
// b0 to b1: each side it feeds moves, counts and markers included; sides
// that moved are queued for the tests when `queue`, and pushed on the
// stacks st when they became usable.
void rows_follow(int c, bool upper, double b0, double b1, bool queue, Stacks* st);
// Sets a bound of column c to b, the rows following when `act`, and xobjmn.
void set_bound(int c, bool upper, double b, bool act, bool queue, Stacks* st);
// Column c's branching status, xobjmn following.
void set_status(int c, int status);
// Pushes column c on the pending stack with status; false (and c left as it
// is) when the two stacks of xjstck have met.
bool pend(int c, int status);

}  // namespace fixrows
}  // namespace orbe
