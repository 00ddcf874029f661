// Roubles and quantities as typed, turned exactly into the register's 1/10000 units and back:
// decimal digits handled as text and BigInt, never as binary fractions.

export const scale = 10000n;
const decimals = 4;
const largest = BigInt(Number.MAX_SAFE_INTEGER);

// "150", "150.5", "1 500,25" -> { units: 1502500n }; otherwise { error } in words, `what`
// naming the field ("the price of item 1").
export function toUnits(text, what) {
  const typed = String(text).replace(/[\s\u00a0\u202f]/g, '').replace(',', '.');
  const match = /^(\d*)(?:\.(\d*))?$/.exec(typed);
  if (!typed || !match || (match[1] === '' && !match[2]))
    return { error: `${what} is not an amount: write it like 150 or 150.50` };
  const fraction = match[2] || '';
  if (fraction.replace(/0+$/, '').length > decimals)
    return { error: `${what} has a part below 0.0001 (1/10000), which the register cannot take: at most 4 decimals` };
  const units = BigInt(match[1] || '0') * scale + BigInt((fraction + '0000').slice(0, decimals));
  if (units > largest)
    return { error: `${what} is too large` };
  return { units };
}

// 1502500n -> "150.25": whole kopecks, as the register keeps sums.
export function roubles(units) {
  const kopecks = (BigInt(units) + 50n) / 100n;
  return `${kopecks / 100n}.${String(kopecks % 100n).padStart(2, '0')}`;
}

// The sum of one position as the register makes it: price x quantity in 1/10000, rounded to
// whole kopecks.
export function positionSum(price, quantity) {
  const sum = (BigInt(price) * BigInt(quantity)) / scale;
  return ((sum + 50n) / 100n) * 100n;
}
