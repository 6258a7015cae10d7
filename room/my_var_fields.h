// The fields of the game state store, in declaration order. Each list is
// expanded where the store needs its fields by name: the struct itself, the
// table of names, and the reset of a game.
//
// ER_DOOR(name): a container's door state, 0 never opened, 1 open, 2 closed again.
// ER_FLAG(name): a flag that starts false and that a new game clears.

#define ER_DOOR_STATES(X) \
  X(clue1_Door) X(numPuzz_Door) X(key2_Door) X(black2_Door) X(eagle1_Door) X(clue2_Door) X(hand_Door) \
  X(eagle_Door) X(card1_Door) X(card2_Door) X(card3_Door) X(clrPaper1_Door) X(clrPaper2_Door) \
  X(piece1_Door) X(dog1_Door) X(dog2_Door) X(scroll_Door) X(piece2_Door) X(keyIcon3_Door)

#define ER_MOVE_FLAGS(X) X(Move1)

#define ER_TAKEN_FLAGS(X) \
  X(star1_Taken) X(star2_Taken) X(clue1_Taken) X(clue2_Taken) X(key1_Taken) X(key2_Taken) X(black1_Taken) \
  X(black2_Taken) X(hand1_Taken) X(hand2_Taken) X(clrPiece1_Taken) X(clrPiece2_Taken) X(eagle1_Taken) \
  X(eagle2_Taken) X(egg1_Taken) X(egg2_Taken) X(box1_Taken) X(box2_Taken) X(box3_Taken) X(eye1_Taken) \
  X(eye2_Taken) X(keyIcon1_Taken) X(keyIcon2_Taken) X(keyIcon3_Taken) X(card1_Taken) X(card2_Taken) \
  X(card3_Taken) X(clrPaper1_Taken) X(clrPaper2_Taken) X(piece1_Taken) X(piece2_Taken) X(dog1_Taken) \
  X(dog2_Taken) X(scroll_Taken)

// Families that readers address by number (placed flag of card 2), in number order.
#define ER_STAR_HITTED(X) X(star1_Hitted) X(star2_Hitted)
#define ER_EGG_HITTED(X) X(egg1_Hitted) X(egg2_Hitted)
#define ER_EYE_HITTED(X) X(eye1_Hitted) X(eye2_Hitted)
#define ER_CLRPIECE_HITTED(X) X(clrPiece1_Hitted) X(clrPiece2_Hitted)
#define ER_CARD_HITTED(X) X(card1_Hitted) X(card2_Hitted) X(card3_Hitted)
#define ER_CLRPAPER_HITTED(X) X(clrPaper1_Hitted) X(clrPaper2_Hitted)

#define ER_HITTED_FLAGS(X) \
  ER_STAR_HITTED(X) X(clue1_Hitted) X(clue2_Hitted) X(key2_Hitted) X(key1_Hitted) X(black1_Hitted) \
  X(black2_Hitted) X(box1_Hitted) X(box2_Hitted) X(box3_Hitted) ER_EGG_HITTED(X) ER_EYE_HITTED(X) \
  X(hand1_Hitted) X(hand2_Hitted) X(eagle1_Hitted) X(eagle2_Hitted) ER_CLRPIECE_HITTED(X) ER_CARD_HITTED(X) \
  ER_CLRPAPER_HITTED(X) X(dog1_Hitted) X(dog2_Hitted) X(scroll_Hitted) X(piece1_Hitted) X(piece2_Hitted) \
  X(keyIcon1_Hitted) X(keyIcon2_Hitted) X(keyIcon3_Hitted)

#define ER_CHECK_FLAGS(X) \
  X(Check1) X(Check2) X(Check3) X(Check4) X(Check5) X(Check6) X(Check7) X(Check9) X(Check10)

#define ER_ENTRY_FLAGS(X) X(txtEntr1)

#define ER_GROUP_FLAGS(X) \
  X(stars) X(blacks) X(eggs) X(eyes) X(hands) X(eagles) X(clrPieces) X(cards) X(clrPapers) X(dogs) X(pieces) \
  X(keyIcons)

#define ER_SEVEN_FLAGS(X) X(seven1) X(seven2) X(seven3)

#define ER_HOLDER_FLAGS(X) X(inv) X(inv1) X(inv2)

#define ER_CLK_FLAGS(X) X(Clk1) X(Clk2) X(Clk3) X(Clk4) X(Clk5) X(Clk6)

#define ER_CLUE_FLAGS(X) \
  X(numClue) X(directionClue) X(clkClue) X(clrClue) X(rndClue) X(scrollClue) X(clrclkClue)

// Every flag that a new game clears, in declaration order.
#define ER_PROGRESS_FLAGS(X)                                                                             \
  ER_MOVE_FLAGS(X) ER_TAKEN_FLAGS(X) ER_HITTED_FLAGS(X) ER_CHECK_FLAGS(X) ER_ENTRY_FLAGS(X) \
  ER_GROUP_FLAGS(X) ER_SEVEN_FLAGS(X) ER_HOLDER_FLAGS(X) ER_CLK_FLAGS(X) ER_CLUE_FLAGS(X)
