// Level music: a MIDI file streamed and repeated through the game tick.
#pragma once

int startMusic(const char* path);  // null: play the current song again
void stopMusic();
int tickMusic();  // 1 while the song still plays, 0 when done or idle
// Music volume 0..10 (10 full): applied now and to every later song.
void setMusicLevel(int level);
