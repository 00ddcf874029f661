// Figures as people read them: how long ago, and money from 1/10000 of a rouble.
export function ago(ms, nowMs) {
  if (ms === null || ms === undefined)
    return '—';
  const seconds = Math.max(0, Math.round((nowMs - ms) / 1000));
  if (seconds < 120)
    return `${seconds} s ago`;
  if (seconds < 7200)
    return `${Math.floor(seconds / 60)} min ago`;
  if (seconds < 172800)
    return `${Math.floor(seconds / 3600)} h ago`;
  return `${Math.floor(seconds / 86400)} days ago`;
}

export function clock(ms) {
  const date = new Date(ms);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getHours())}:${two(date.getMinutes())}`;
}

export function roubles(tenThousandths) {
  return typeof tenThousandths === 'number' ? (tenThousandths / 10000).toFixed(2) : '—';
}

export function shiftText(entry, nowMs) {
  if (typeof entry.shift_open !== 'boolean')
    return '—';
  if (!entry.shift_open)
    return 'closed';
  // korvex3d cannot tell when a shift opened: the register does not report it.
  if (typeof entry.shift_opened_ms !== 'number')
    return 'open';
  return `open for ${ago(entry.shift_opened_ms, nowMs).replace(' ago', '')}`;
}
